/*
 * Feeds SDL events to the translator and checks the engine input that comes out. Four tests take
 * the whole path: a push helper queues an event, frame() drains SDL's queue through the translator
 * into queue_, and the world's input system takes it from there as the world steps. The other two
 * (synthesised mouse events and keys) call translate() directly and look at what it emits. Touch
 * ids, pad numbers and mouse emulation persist in the translator between frames, so the order of
 * pushes and frames matters.
 */
#include "engine/input/input_system.h"
#include "engine/platform/sdl_event_translator.h"
#include "engine/platform/sdl_input_source.h"
#include "support/test_world.h"
#include "support/virtual_pads.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

using engine::InputEvent;
using engine::TouchPhase;
using Type = engine::InputEvent::Type;

constexpr float kWidth = 800.0f, kHeight = 600.0f;

// Device events go through SDL's own queue (SDL_PushEvent for fingers, mouse and pad input;
// virtual joysticks for pads arriving and leaving), then through the translator into a
// world's input system, as in the game. No video is needed: events and joysticks suffice.
class SdlInputTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // SDL's queue is global to the process, so events left by start-up or an earlier test
        // would otherwise reach this one's first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        translator_ = std::make_unique<engine::SdlEventTranslator>();
        // Both sizes are equal, so the expected positions in the tests involve no scaling between
        // them.
        translator_->setSurfaceSize({kWidth, kHeight}, {kWidth, kHeight});
        input_ = &world_->system<engine::InputSystem>();
        // The source shares queue_ with the fixture: pump() fills it and the input system reads
        // the same events on the next step.
        input_->setSource(std::make_unique<engine::SdlInputSource>(queue_));
    }
    // The translator and the virtual pads go while SDL's subsystems are still up; shutting SDL
    // down has to come last.
    void TearDown() override {
        translator_.reset();
        pads_.detachAll();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }

    // Drains SDL's queue through the translator into the world's input queue.
    void pump() {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            translator_->translate(event, *queue_);
    }
    // Pumps and steps one frame.
    void frame() {
        // Pumping comes before the step, so whatever was pushed since the last frame is seen in
        // this one. Began, Moved and button-down states last a single frame, which is why the
        // tests call this once per state they check.
        pump();
        world_.step(1);
    }

    // Takes x and y the way SDL reports fingers: fractions of the surface from 0 to 1, with y
    // growing downwards.
    void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // The default mouse id 0 stands for a real mouse, as opposed to SDL_TOUCH_MOUSEID, whose
    // events the translator drops.
    void pushMouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Leaves the relative motion at zero; the locked pointer test builds its own event because it
    // needs xrel and yrel.
    void pushMouseMotion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    SDL_JoystickID attachPad() { return pads_.attach(); }
    void detachPad(SDL_JoystickID instance) { pads_.detach(instance); }
    static void pushPadButton(SDL_JoystickID pad, Uint8 button, bool down) {
        test::VirtualPads::pushButton(pad, button, down);
    }
    static void pushPadAxis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
        test::VirtualPads::pushAxis(pad, axis, value);
    }

    test::TestWorld world_{1, false};
    // Borrowed from world_, which owns the system; set in SetUp.
    engine::InputSystem* input_ = nullptr;
    std::shared_ptr<engine::SdlInputSource::Queue> queue_ = std::make_shared<engine::SdlInputSource::Queue>();
    std::unique_ptr<engine::SdlEventTranslator> translator_;
    test::VirtualPads pads_;
};

TEST_F(SdlInputTest, FingersBecomeTouchesWithPhasesAndFlippedY) {
    pushFinger(SDL_FINGERDOWN, 501, 0.25f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 777, 0.5f, 1.0f);
    frame();
    ASSERT_EQ(input_->touchCount(), 2);
    // SDL's finger ids 501 and 777 have become the small ids 0 and 1, in the order the fingers
    // landed.
    const engine::Touch* first = input_->devices().touch(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->phase, TouchPhase::Began);
    // x is 0.25 * 800 = 200; y is flipped, (1 - 0.25) * 600 = 450.
    EXPECT_FLOAT_EQ(first->position.x, 200.0f);
    EXPECT_FLOAT_EQ(first->position.y, 450.0f); // a quarter down from the top
    ASSERT_NE(input_->devices().touch(1), nullptr);
    EXPECT_FLOAT_EQ(input_->devices().touch(1)->position.y, 0.0f); // the bottom edge

    pushFinger(SDL_FINGERMOTION, 501, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(input_->devices().touch(0)->phase, TouchPhase::Moved);
    // The finger went from (200, 450) to (400, 300). The other finger sent nothing this frame, so
    // it must turn Stationary rather than stay Began.
    EXPECT_FLOAT_EQ(input_->devices().touch(0)->delta.x, 200.0f);
    EXPECT_FLOAT_EQ(input_->devices().touch(0)->delta.y, -150.0f);
    EXPECT_EQ(input_->devices().touch(1)->phase, TouchPhase::Stationary);

    pushFinger(SDL_FINGERUP, 501, 0.5f, 0.5f);
    frame();
    // A lifted finger can still be read, as Ended, in the frame that saw it go.
    EXPECT_EQ(input_->devices().touch(0)->phase, TouchPhase::Ended);

    // The freed id goes to the next finger; the held one keeps its own.
    pushFinger(SDL_FINGERDOWN, 9001, 0.1f, 0.1f);
    frame();
    ASSERT_NE(input_->devices().touch(0), nullptr);
    EXPECT_EQ(input_->devices().touch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(input_->devices().touch(1)->phase, TouchPhase::Stationary);
    // Once a real touch has been seen, the mouse no longer stands in for one.
    EXPECT_FALSE(translator_->emulatingTouchWithMouse());
}

TEST_F(SdlInputTest, MouseFlipsYAndEmulatesOneTouch) {
    // The rest of the test needs emulation to be on from the start, so it stops here if it is not.
    ASSERT_TRUE(translator_->emulatingTouchWithMouse()) << "this machine reports a touch device";
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 0);
    frame();
    EXPECT_TRUE(input_->getMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input_->mousePosition().x, 100.0f);
    // Mouse rows are whole pixels, so the flip is 599 - y: row 0 becomes 599 and row 599 becomes
    // 0. Fingers flip over the full height of 600 instead.
    EXPECT_FLOAT_EQ(input_->mousePosition().y, kHeight - 1.0f); // SDL's top row
    const engine::Touch* touch = input_->devices().touch(engine::SdlEventTranslator::kMouseTouchFinger);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->phase, TouchPhase::Began);

    pushMouseMotion(300, 599);
    frame();
    EXPECT_FLOAT_EQ(input_->mousePosition().y, 0.0f); // SDL's bottom row
    EXPECT_EQ(input_->devices().touch(0)->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input_->devices().touch(0)->position.x, 300.0f);

    pushMouseButton(SDL_MOUSEBUTTONUP, 300, 599);
    frame();
    EXPECT_TRUE(input_->getMouseButtonUp(0));
    EXPECT_EQ(input_->devices().touch(0)->phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, LockedPointerStillReportsMotion) {
    // Puts the pointer at the spot the locked event repeats, so a delta worked out from positions
    // would be zero and only xrel and yrel can give the expected result.
    pushMouseMotion(400, 300);
    frame();
    translator_->setPointerLocked(true);
    // SDL holds a locked pointer in place and reports only the relative motion.
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 400;
    event.motion.y = 300;
    event.motion.xrel = 15;
    event.motion.yrel = 10;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    frame();
    EXPECT_FLOAT_EQ(input_->mouseDelta().x, 15.0f);
    EXPECT_FLOAT_EQ(input_->mouseDelta().y, -10.0f); // SDL's down is the engine's minus y
}

TEST_F(SdlInputTest, MouseEventsSynthesisedFromTouchesAreDropped) {
    // Collects the translator's output directly, without queue or world, so a single leaked event
    // would show.
    std::vector<InputEvent> out;
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.which = SDL_TOUCH_MOUSEID;
    event.button.button = SDL_BUTTON_LEFT;
    translator_->translate(event, out);
    // SDL_Event is a union, so the motion event reuses the button event's bytes; its own fields
    // are set again after the type changes.
    event.type = SDL_MOUSEMOTION;
    event.motion.which = SDL_TOUCH_MOUSEID;
    translator_->translate(event, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(SdlInputTest, PadsAreNumberedInConnectionOrder) {
    const SDL_JoystickID first = attachPad();
    const SDL_JoystickID second = attachPad();
    frame();
    ASSERT_NE(input_->devices().pad(1), nullptr);
    EXPECT_TRUE(input_->devices().pad(1)->connected);
    EXPECT_TRUE(input_->devices().pad(2)->connected);
    // Pad numbers start at 1, and a number with no pad behind it still yields a state, one that
    // reads disconnected.
    EXPECT_FALSE(input_->devices().pad(3)->connected);
    EXPECT_EQ(translator_->padNumber(first), 1);
    EXPECT_EQ(translator_->padNumber(second), 2);

    pushPadButton(second, SDL_CONTROLLER_BUTTON_A, true);
    // SDL's stick axis grows downwards and the engine's upwards, so -32768 must come out as
    // exactly +1, just as 32767 does for the trigger.
    pushPadAxis(second, SDL_CONTROLLER_AXIS_LEFTY, -32768); // stick pushed up
    pushPadAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frame();
    const engine::PadState& pad2 = *input_->devices().pad(2);
    EXPECT_TRUE(pad2.buttons.pressed("A"));
    // Input from the second pad must not leak into the first.
    EXPECT_FALSE(input_->devices().pad(1)->buttons.held("A"));
    EXPECT_FLOAT_EQ(pad2.axes.at("LeftY"), 1.0f);
    EXPECT_FLOAT_EQ(pad2.axes.at("RightTrigger"), 1.0f);

    pushPadButton(second, SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_TRUE(input_->devices().pad(2)->buttons.released("A"));

    // The first pad leaves; the next one to arrive takes its number, the second keeps 2.
    detachPad(first);
    frame();
    frame(); // a pad that left still reads connected for the rest of its last frame
    EXPECT_FALSE(input_->devices().pad(1)->connected);
    // The newcomer gets the lowest free number, 1, not 3, while the pad still connected is not
    // renumbered.
    const SDL_JoystickID third = attachPad();
    frame();
    EXPECT_TRUE(input_->devices().pad(1)->connected);
    EXPECT_EQ(translator_->padNumber(third), 1);
    EXPECT_EQ(translator_->padNumber(second), 2);
}

TEST_F(SdlInputTest, KeysUseTheEngineNamesAndIgnoreRepeats) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    const Case cases[] = {
        {SDLK_a, "A"},          {SDLK_7, "7"},     {SDLK_SPACE, "Space"},  {SDLK_LSHIFT, "LeftShift"},
        {SDLK_UP, "UpArrow"},   {SDLK_F12, "F12"}, {SDLK_KP_0, "Keypad0"}, {SDLK_KP_9, "Keypad9"},
        {SDLK_ESCAPE, "Escape"}};
    for (const Case& c : cases) {
        std::vector<InputEvent> out;
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = c.key;
        translator_->translate(event, out);
        // The same key sent again as an auto-repeat must add nothing, so the count stays at 1.
        event.key.repeat = 1;
        translator_->translate(event, out);
        // Stops the test before out[0] is read from an empty list.
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].type, Type::KeyDown);
        EXPECT_EQ(out[0].key, c.name);
    }
}

} // namespace
