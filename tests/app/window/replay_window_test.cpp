// A session played in the window on real devices (SDL's own event queue), recorded, replays
// headless to the state the window run ended in.

#include "app/session_recording.h"
#include "app/window/windowed_game.h"
#include "app/world_hash.h"
#include "engine/input/input_system.h"
#include "engine/input/recording_input_source.h"
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

namespace {

using namespace test;

class ReplayWindowTest : public WindowedGame<> {};

TEST_F(ReplayWindowTest, AWindowSessionReplaysHeadlessToTheHashItEndedWith) {
    kx::RunOptions options = sceneOptions("Training");
    options.seed = 3;
    if (!startGame(options)) return;
    engine::World& world = session.world();
    // The input system owns the recorder, which wraps the window's own source. The reference is
    // kept so that the events can be read once play is over.
    auto& recorder = world.system<engine::InputSystem>().setSource(
        std::make_unique<engine::RecordingInputSource>(window.createInputSource()));
    // Uneven frames, drawn as the window draws them; the player runs north, turns and fires.
    kx::SessionRecording recording;
    const float frameTimes[] = {1.0f / 60.0f, 1.0f / 50.0f, 1.0f / 30.0f};
    const auto play = [&](int count) {
        for (int i = 0; i < count; ++i) {
            window.pumpEvents();
            // The list's length before the push picks the time, so the cycle runs on across calls:
            // after the first 10 frames the next takes index 10 % 3 = 1, a fiftieth of a second.
            recording.frameSeconds.push_back(frameTimes[recording.frameSeconds.size() % 3]);
            session.step(recording.frameSeconds.back());
            window.drawFrame(world);
            window.swap();
        }
    };
    play(10);
    pushKey(SDLK_w, true);
    play(40);
    pushKey(SDLK_d, true);
    pushKey(SDLK_f, true);
    play(40);
    pushKey(SDLK_w, false);
    pushKey(SDLK_d, false);
    pushKey(SDLK_f, false);
    play(30);
    const engine::Screen& screen = world.system<engine::RenderSystem>().screen();
    // The replay's options name just the content folder and the recording, so scene and seed
    // travel in these fields and must match what the window session started with.
    recording.scene = "Training";
    recording.seed = 3;
    recording.screenWidth = screen.width;
    recording.screenHeight = screen.height;
    recording.events = recorder.events();
    // Three keys pressed and released make six events at the least.
    ASSERT_GE(recording.events.size(), 6u) << "the keys went through the window's input";
    const uint64_t ended = kx::worldHash(world);

    kx::GameSession replay;
    replayHeadless(recording, "window_recording", replay);
    // A failed ASSERT inside the helper leaves just the helper, so the test has to stop here
    // itself.
    if (HasFatalFailure()) return;
    EXPECT_EQ(replay.world().frame(), world.frame());
    EXPECT_EQ(kx::worldHash(replay.world()), ended);
}

} // namespace
