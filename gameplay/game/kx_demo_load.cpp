/*
 * Polls the start button of each player slot every frame and loads the menu scene on the first
 * press found, by the same method that the LoadMenu message calls.
 */
#include "gameplay/game/kx_demo_load.h"

#include "engine/content/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/scene/world.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/menu_messages.h"

namespace kx {

using namespace engine;

void KXDemoLoad::describe(TypeBuilder<KXDemoLoad>& t) {
    t.message(msg::LoadMenu, &KXDemoLoad::LoadMenu);
}

void KXDemoLoad::LoadMenu() {
    world().scenes().loadScene(kMenuSceneIndex);
}

void KXDemoLoad::update() {
    InputSystem& input = world().system<InputSystem>();
    for (int player = 1; player <= KxGameSetup::kPlayerSlots; ++player) {
        if (input.getButtonDown(KxGameSetup::startButton(player))) {
            LoadMenu();
            // Start buttons pressed together in one frame ask for a single load.
            return;
        }
    }
}

} // namespace kx
