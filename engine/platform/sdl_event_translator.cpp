/*
 * Calls to translate dispatch on the SDL event type, and the handlers append zero or more engine
 * events to the caller's list without clearing it. Between events the object remembers open pads,
 * finger ids, the emulated touch and the virtual pointer position, so events must be passed in the
 * order SDL delivers them. Positions depend on setSurfaceSize, which should run before the first
 * pointer event and after each resize, as both sizes start at 1 x 1.
 */
#include "engine/platform/sdl_event_translator.h"

#include "engine/input/pad_layout.h"
#include "engine/platform/sdl_key_names.h"

namespace engine {
namespace {

// The instance id stays with a controller while it is connected, unlike the device index, which
// can shift as devices come and go.
SDL_JoystickID instanceOf(SDL_GameController* controller) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

} // namespace

SdlEventTranslator::~SdlEventTranslator() {
    closePads();
}

// Iterates by reference so that the slots themselves are emptied. A second call, such as the
// destructor's after an explicit one, then finds nothing to close. No disconnection events are
// produced.
void SdlEventTranslator::closePads() {
    for (SDL_GameController*& pad : pads_) {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
}

// Sizes are held at 1 or more because the mouse scale divides by the window size; a window
// reported as 0 x 0 would otherwise yield infinite or undefined positions.
void SdlEventTranslator::setSurfaceSize(Vec2 windowSize, Vec2 pixelSize) {
    windowSize_ = glm::max(windowSize, Vec2(1.0f));
    pixelSize_ = glm::max(pixelSize, Vec2(1.0f));
}

int SdlEventTranslator::padNumber(SDL_JoystickID instance) const {
    for (int slot = 0; slot < kMaxPads; ++slot)
        if (pads_[slot] && instanceOf(pads_[slot]) == instance) return slot + 1;
    return 0;
}

// touchSeen_ is never reset, so a single finger event turns the emulation off for the life of this
// object, even if SDL lists no touch device.
bool SdlEventTranslator::emulatingTouchWithMouse() const {
    return !touchSeen_ && SDL_GetNumTouchDevices() == 0;
}

void SdlEventTranslator::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key, out);
        break;
    case SDL_MOUSEMOTION:
        translateMouseMotion(event.motion, out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translateMouseButton(event.button, out);
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            // With flipped scrolling SDL reports reversed amounts; the factor undoes that, so 1.5
            // becomes -1.5.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.push_back(InputEvent::mouseWheel(event.wheel.preciseY * flip));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        translateFinger(event.tfinger, event.type, out);
        break;
    // In this event `which` is a device index, but in the removal event below it is a joystick
    // instance id, so the two handlers take different kinds of number.
    case SDL_CONTROLLERDEVICEADDED:
        connectPad(event.cdevice.which, out);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        disconnectPad(event.cdevice.which, out);
        break;
    case SDL_CONTROLLERAXISMOTION:
        translatePadAxis(event.caxis, out);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        translatePadButton(event.cbutton, out);
        break;
    default:
        break;
    }
}

void SdlEventTranslator::translateKey(const SDL_KeyboardEvent& key, std::vector<InputEvent>& out) const {
    if (key.repeat) return; // held keys are the input layer's business, not the OS's repeat
    std::string name = engineKeyName(key.keysym.sym);
    // Keys the engine has no name for are dropped.
    if (name.empty()) return;
    out.push_back(key.type == SDL_KEYDOWN ? InputEvent::keyDown(std::move(name))
                                          : InputEvent::keyUp(std::move(name)));
}

// Scales window coordinates to drawable pixels and flips the rows. With an 800 x 600 window on a
// 1600 x 1200 surface, (100, 0) becomes (200, 1199).
Vec2 SdlEventTranslator::mousePixels(int x, int y) const {
    const Vec2 scale = pixelSize_ / windowSize_;
    return {static_cast<float>(x) * scale.x, pixelSize_.y - 1.0f - static_cast<float>(y) * scale.y};
}

void SdlEventTranslator::translateMouseMotion(const SDL_MouseMotionEvent& motion,
                                              std::vector<InputEvent>& out) {
    if (motion.which == SDL_TOUCH_MOUSEID) return;
    Vec2 position = mousePixels(motion.x, motion.y);
    if (pointerLocked_) {
        const Vec2 scale = pixelSize_ / windowSize_;
        // Relative motion is scaled like a position, with y negated because SDL's rows grow
        // downwards. The sum is not clamped and may leave the surface.
        lockedPosition_ +=
            Vec2{static_cast<float>(motion.xrel) * scale.x, -static_cast<float>(motion.yrel) * scale.y};
        position = lockedPosition_;
    } else {
        // Following the real pointer while unlocked lets a later lock continue from the last
        // position without a jump.
        lockedPosition_ = position;
    }
    out.push_back(InputEvent::mouseMove(position));
    if (mouseTouchDown_ && emulatingTouchWithMouse())
        out.push_back(InputEvent::touch(InputEvent::Type::TouchMoved, kMouseTouchFinger, position));
}

void SdlEventTranslator::translateMouseButton(const SDL_MouseButtonEvent& button,
                                              std::vector<InputEvent>& out) {
    if (button.which == SDL_TOUCH_MOUSEID) return;
    int index = -1;
    if (button.button == SDL_BUTTON_LEFT)
        index = 0;
    else if (button.button == SDL_BUTTON_RIGHT)
        index = 1;
    else if (button.button == SDL_BUTTON_MIDDLE)
        index = 2;
    // Further buttons, such as the side ones, produce no event.
    if (index < 0) return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    const Vec2 position = mousePixels(button.x, button.y);
    out.push_back(InputEvent::mouseButton(down, index, position));
    if (index != 0) return;
    if (down && !mouseTouchDown_ && emulatingTouchWithMouse()) {
        mouseTouchDown_ = true;
        out.push_back(InputEvent::touch(InputEvent::Type::TouchBegan, kMouseTouchFinger, position));
    } else if (!down && mouseTouchDown_) {
        // Ends even if a touch device appeared meanwhile, so the emulated touch never hangs.
        mouseTouchDown_ = false;
        out.push_back(InputEvent::touch(InputEvent::Type::TouchEnded, kMouseTouchFinger, position));
    }
}

void SdlEventTranslator::translateFinger(const SDL_TouchFingerEvent& finger, Uint32 type,
                                         std::vector<InputEvent>& out) {
    // Set before any early return, so even a finger that is ignored below ends the mouse
    // emulation.
    touchSeen_ = true;
    auto it = fingers_.find(finger.fingerId);
    if (it == fingers_.end()) {
        if (type != SDL_FINGERDOWN) return; // a touch that began before we listened
        it = fingers_.emplace(finger.fingerId, lowestFreeFinger()).first;
    }
    const Vec2 position{finger.x * pixelSize_.x, (1.0f - finger.y) * pixelSize_.y};
    InputEvent::Type phase = InputEvent::Type::TouchMoved;
    if (type == SDL_FINGERDOWN) phase = InputEvent::Type::TouchBegan;
    if (type == SDL_FINGERUP) phase = InputEvent::Type::TouchEnded;
    out.push_back(InputEvent::touch(phase, it->second, position));
    // Erased last because the event above still reads the id through the iterator. From here on
    // the id is free for the next finger.
    if (type == SDL_FINGERUP) fingers_.erase(it);
}

// With ids 0 and 2 in use the result is 1. The emulated touch reserves its id while held, so a
// real finger landing then gets another one. The loop ends because the ids in use are finite.
int SdlEventTranslator::lowestFreeFinger() const {
    for (int id = 0;; ++id) {
        bool taken = mouseTouchDown_ && id == kMouseTouchFinger;
        for (const auto& entry : fingers_)
            taken = taken || entry.second == id;
        if (!taken) return id;
    }
}

void SdlEventTranslator::connectPad(int deviceIndex, std::vector<InputEvent>& out) {
    // SDL reports pads present at start-up as well; skip one that is already open.
    if (padNumber(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != 0) return;
    for (int slot = 0; slot < kMaxPads; ++slot) {
        if (pads_[slot]) continue;
        // If opening fails the slot stays empty, no event is sent and no other slot is tried. When
        // all slots are taken the loop ends without opening the pad.
        pads_[slot] = SDL_GameControllerOpen(deviceIndex);
        if (pads_[slot]) out.push_back(InputEvent::padConnection(true, slot + 1));
        return;
    }
}

void SdlEventTranslator::disconnectPad(SDL_JoystickID instance, std::vector<InputEvent>& out) {
    const int number = padNumber(instance);
    // Pads that were never given a slot end here, so their removal goes unreported.
    if (number == 0) return;
    SDL_GameControllerClose(pads_[number - 1]);
    pads_[number - 1] = nullptr;
    out.push_back(InputEvent::padConnection(false, number));
}

void SdlEventTranslator::translatePadAxis(const SDL_ControllerAxisEvent& axis,
                                          std::vector<InputEvent>& out) const {
    const int number = padNumber(axis.which);
    if (number == 0) return;
    // SDL's range is -32768 to 32767, so the lowest value would come out just below -1 without the
    // clamp.
    float value = clamp(static_cast<float>(axis.value) / 32767.0f, -1.0f, 1.0f);
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY || axis.axis == SDL_CONTROLLER_AXIS_RIGHTY) value = -value;
    InputEvent event = InputEvent::padAxis(number, padAxisName(axis.axis), value);
    event.index = axis.axis;
    out.push_back(std::move(event));
}

void SdlEventTranslator::translatePadButton(const SDL_ControllerButtonEvent& button,
                                            std::vector<InputEvent>& out) const {
    const int number = padNumber(button.which);
    if (number == 0) return;
    InputEvent event =
        InputEvent::padButton(button.type == SDL_CONTROLLERBUTTONDOWN, number, padButtonName(button.button));
    event.index = button.button;
    out.push_back(std::move(event));
}

} // namespace engine
