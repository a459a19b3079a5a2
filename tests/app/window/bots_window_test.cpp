// Bots in a window run: a bot plays player 1 on its pad while the window's own devices still
// reach the game, and a recording of the session brings its bots along to the replay.

#include "app/session_recording.h"
#include "app/window/windowed_game.h"
#include "app/world_hash.h"
#include "engine/input/input_system.h"
#include "engine/input/recording_input_source.h"
#include "engine/render/render_system.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/game/kx_game_setup.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace test;

class BotsWindowTest : public WindowedGame<> {
protected:
    engine::Vec3 playerPosition() {
        const kx::KxCharacter* player =
            session.world().find("Director")->getComponent<kx::KxGameSetup>()->playerCharacters[0].get();
        EXPECT_TRUE(player);
        return player ? player->model()->node().position() : engine::Vec3(0.0f);
    }
};

TEST_F(BotsWindowTest, ABotPlaysBesideTheDevicesAndItsSessionReplays) {
    kx::RunOptions options = sceneOptions("Mission1");
    options.bots = 1;
    if (!startGame(options)) return;
    engine::World& world = session.world();
    auto devices = std::make_unique<engine::RecordingInputSource>(window.createInputSource());
    engine::RecordingInputSource& recorder = *devices;
    session.useDevices(std::move(devices));
    kx::SessionRecording recording;
    const auto play = [&](int count) {
        for (int i = 0; i < count; ++i) {
            window.pumpEvents();
            recording.frameSeconds.push_back(1.0f / 60.0f);
            session.step(recording.frameSeconds.back());
            window.drawFrame(world);
            window.swap();
        }
    };
    play(1); // the director spawns the player in the first frame
    const engine::Vec3 start = playerPosition();
    play(60);
    // A key on the window's keyboard reaches the game while the bot plays.
    pushKey(SDLK_f, true);
    play(1);
    EXPECT_TRUE(world.system<engine::InputSystem>().getKey("F"));
    play(20);
    pushKey(SDLK_f, false);
    play(200);
    EXPECT_GT(engine::distance(playerPosition(), start), 4.0f) << "the bot walked player 1 on its pad";
    // The recording holds the devices' events; the bot's pad plays again from the bot.
    ASSERT_GE(recorder.events().size(), 2u);
    for (const auto& timed : recorder.events())
        EXPECT_NE(timed.event.type, engine::InputEvent::Type::PadConnected);

    const engine::Screen& screen = world.system<engine::RenderSystem>().screen();
    recording.scene = "Mission1";
    recording.seed = options.seed;
    recording.bots = options.bots;
    recording.screenWidth = screen.width;
    recording.screenHeight = screen.height;
    recording.events = recorder.events();
    kx::GameSession replay;
    replayHeadless(recording, "bots_window", replay);
    if (HasFatalFailure()) return;
    EXPECT_EQ(kx::worldHash(replay.world()), kx::worldHash(world)) << "the replay's bot played the same";
}

} // namespace
