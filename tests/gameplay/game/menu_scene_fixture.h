#pragma once

// A shipped menu scene (MainMenu, PlayerSelection) loaded in a test world with the project's
// input map, driven by key and pad events through the input system.

#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/gameplay_types.h"
#include "support/input_driver.h"
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <string>

namespace test {

class MenuScene : public ::testing::Test {
protected:
    MenuScene() {
        registerGameplayTypes();
        world->content().loadProjectSettings();
    }

    void open(const char* scene) {
        ASSERT_TRUE(world->scenes().loadSceneNow(scene));
        world.step();
    }
    // One frame with the key held, then one with it released.
    void press(const std::string& key) {
        input.key(key, true);
        world.step();
        input.key(key, false);
        world.step();
    }
    void padPress(int pad, const std::string& button) {
        input.padButton(pad, button, true);
        world.step();
        input.padButton(pad, button, false);
        world.step();
    }
    const std::string& activeScene() { return world->scenes().activeSceneName(); }
    kx::KxPlayerSettings& sharedSettings() {
        return *world->content().asset<kx::KxPlayerSettings>(kx::KxPlayerSettings::kSharedPath);
    }

    TestWorld world;
    InputDriver input{world.world()};
};

} // namespace test
