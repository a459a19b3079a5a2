#pragma once

// Game pads for tests that go through SDL's own queue: virtual game controllers arrive and leave
// as real ones do, and their input is pushed as controller events. Needs SDL's game controller
// and events subsystems initialised; detaches what it attached when it goes.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace test {

class VirtualPads {
public:
    VirtualPads() = default;
    VirtualPads(const VirtualPads&) = delete;
    VirtualPads& operator=(const VirtualPads&) = delete;
    ~VirtualPads() { detachAll(); }

    // A virtual game controller; returns its joystick instance id.
    SDL_JoystickID attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
        pads_.push_back(instance);
        return instance;
    }
    // Device indices shift as pads leave, so pads are found again by their instance id.
    void detach(SDL_JoystickID instance) {
        for (int device = 0; device < SDL_NumJoysticks(); ++device)
            if (SDL_JoystickGetDeviceInstanceID(device) == instance) SDL_JoystickDetachVirtual(device);
        std::erase(pads_, instance);
    }
    // Before SDL's game controller subsystem is shut down.
    void detachAll() {
        while (!pads_.empty())
            detach(pads_.back());
    }

    static void pushButton(SDL_JoystickID pad, Uint8 button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = pad;
        event.cbutton.button = button;
        event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void pushAxis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = pad;
        event.caxis.axis = axis;
        event.caxis.value = value;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

private:
    std::vector<SDL_JoystickID> pads_;
};

} // namespace test
