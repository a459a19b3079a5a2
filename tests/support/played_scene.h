#pragma once

// A scene of the build list played from one of content/input's timelines through the game
// session, as `kx_game --scene S --input T` plays it: 60 frames a second, the rate the timelines
// are written at. For tests of the app layer only (it needs the game session).

#include "app/game_session.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/game/kx_game_setup.h"
#include "support/test_world.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace test {

class PlayedScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The trace goes with the test (the session still holds it open; the name is unlinked).
    ~PlayedScene() override {
        if (!options.tracePath.empty()) std::remove(options.tracePath.c_str());
    }

    // Starts `scene` with content/input/<timeline> as its input; the log is captured, not printed.
    void play(const char* scene, const char* timeline) {
        playFrom(contentDir(), scene, contentDir() + "/input/" + timeline);
    }
    // The same from another content folder (a LinkedContent with a test's own scene or timeline).
    void playFrom(const std::string& contentRoot, const std::string& scene, const std::string& timelinePath) {
        startSession(contentRoot, scene, timelinePath);
        if (HasFatalFailure()) return;
        player = character(playerName);
        // A director spawns its players as it starts, in the first frame.
        if (!player) {
            session.step(kFrame);
            player = character(playerName);
        }
        ASSERT_TRUE(player);
    }

    // Starts the session alone, for scenes whose player is no current character (the older
    // top-down character is placed by hand and has no KxCharacter).
    void startSession(const std::string& contentRoot, const std::string& scene,
                      const std::string& timelinePath) {
        options.contentDir = contentRoot;
        options.scene = scene;
        options.inputPath = timelinePath;
        options.tracePath = tracePathOfThisTest();
        std::string error;
        ASSERT_TRUE(session.start(options, error)) << error;
        world().log().setConsoleEnabled(false);
        world().log().startCapture();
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
    // The level's game director, found anew on each call (a reload brings a new one).
    kx::KxGameSetup* director() {
        engine::SceneObject* object = world().find("Director");
        return object ? object->getComponent<kx::KxGameSetup>() : nullptr;
    }

    // The run's trace so far, as `--trace` writes it: the events of one kind ("message", "log",
    // "instantiate", ...) in order.
    std::vector<nlohmann::json> traced(const std::string& event) const {
        std::vector<nlohmann::json> events;
        std::ifstream file(options.tracePath);
        for (std::string line; std::getline(file, line);) {
            nlohmann::json entry = nlohmann::json::parse(line);
            if (entry.value("event", "") == event) events.push_back(std::move(entry));
        }
        return events;
    }
    // The traced log texts, and the arguments of the traced messages of one name.
    std::vector<std::string> tracedLogTexts() const {
        std::vector<std::string> texts;
        for (const nlohmann::json& line : traced("log"))
            texts.push_back(line.value("text", ""));
        return texts;
    }
    std::vector<std::string> tracedArguments(const std::string& message) const {
        std::vector<std::string> arguments;
        for (const nlohmann::json& entry : traced("message")) {
            if (entry.value("name", "") == message) arguments.push_back(entry.value("argument", ""));
        }
        return arguments;
    }

    // Named after the test and the process, so that runs side by side (two builds' suites on one
    // machine) never write into each other's trace.
    static std::string tracePathOfThisTest() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name)
            if (c == '/') c = '_';
        return testing::TempDir() + "kx_trace_" + name + "_" + std::to_string(::getpid()) + ".jsonl";
    }

    // The player the tests follow: placed in the scene as "Player1", or spawned by the director
    // as "Player_0".
    const char* playerName = "Player1";
    kx::RunOptions options;
    kx::GameSession session;
    engine::Ref<kx::KxCharacter> player;
};

} // namespace test
