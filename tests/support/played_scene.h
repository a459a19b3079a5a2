#pragma once

// A scene of the build list played from one of content/input's timelines through the game
// session, as `kx_game --scene S --input T` plays it: 60 frames a second, the rate the timelines
// are written at. For tests of the app layer only (it needs the game session).

#include "app/game_session.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "support/test_world.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace test {

class PlayedScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Starts `scene` with content/input/<timeline> as its input; the log is captured, not printed.
    void play(const char* scene, const char* timeline) {
        playFrom(contentDir(), scene, contentDir() + "/input/" + timeline);
    }
    // The same from another content folder (a LinkedContent with a test's own scene or timeline).
    void playFrom(const std::string& contentRoot, const std::string& scene, const std::string& timelinePath) {
        options.contentDir = contentRoot;
        options.scene = scene;
        options.inputPath = timelinePath;
        std::string error;
        ASSERT_TRUE(session.start(options, error)) << error;
        world().log().setConsoleEnabled(false);
        world().log().startCapture();
        player = character("Player1");
        ASSERT_TRUE(player);
    }

    engine::World& world() { return session.world(); }
    // Steps frames until the game clock reaches `seconds`, calling `eachFrame` after each one.
    void runUntil(double seconds, const std::function<void()>& eachFrame = {}) {
        while (world().time().time < seconds - 1e-6) {
            session.step(kFrame);
            if (eachFrame) eachFrame();
        }
    }
    kx::KxCharacter* character(const char* name) {
        engine::SceneObject* object = world().find(name);
        return object ? object->getComponent<kx::KxCharacter>() : nullptr;
    }
    engine::Vec3 playerPosition() { return player->model()->node().position(); }

    kx::RunOptions options;
    kx::GameSession session;
    engine::Ref<kx::KxCharacter> player;
};

} // namespace test
