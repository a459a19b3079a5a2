/*
 * Drives the panel between missions, with the active scene's name as its state: the name picks the
 * next mission, is loaded again on restart, and decides whether the next-mission button stays
 * visible. Start hides the in-game objects and looks the buttons up by name, and update then works
 * on the stored reference. Mission loads pass the level settings along, while the way to the main
 * menu does not.
 */
#include "gameplay/game/mission_management.h"

#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"
#include "gameplay/game/game_flow.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/menu_messages.h"

#include <utility>

namespace kx {

using namespace engine;

namespace {

// Each mission and the one after it.
constexpr std::pair<const char*, const char*> kNextMissions[] = {
    {"Mission1", "Mission2"}, {"Mission2", "Mission3"}, {"Mission3", "Mission2"}};

} // namespace

void MissionManagement::describe(TypeBuilder<MissionManagement>& t) {
    t.field("levelSettings", &MissionManagement::levelSettings);
    t.message(msg::NextMission, &MissionManagement::NextMission);
    t.message(msg::GoToMainMenu, &MissionManagement::GoToMainMenu);
    t.message(msg::RestartGame, &MissionManagement::RestartGame);
}

void MissionManagement::onStart() {
    for (const char* name : kHiddenObjects) {
        // A scene may lack any of these objects; a name that is not found is skipped.
        if (SceneObject* hidden = world().find(name)) hidden->setActive(false);
    }
    if (SceneObject* button = world().find(kNextMissionButton, true)) BtnNextMission = button->ref();
    if (SceneObject* button = world().find(kMainMenuButton, true)) ReturnToMainMenu = button->ref();
}

void MissionManagement::update() {
    SceneObject* next = BtnNextMission.get();
    // Tested every frame, so a button switched on again in the last mission goes off at the next
    // update. The activeSelf test avoids switching off a button that is off already.
    if (next && next->activeSelf() && world().scenes().activeSceneName() == kLastMission)
        next->setActive(false);
}

void MissionManagement::NextMission() {
    const std::string& current = world().scenes().activeSceneName();
    for (const auto& [mission, next] : kNextMissions) {
        // The first match ends the loop: in "Mission1" the first pair matches and "Mission2" is
        // requested. A scene without a pair falls through and nothing loads.
        if (current == mission) return LoadMission(world(), next, levelSettings.get());
    }
}

void MissionManagement::GoToMainMenu() {
    // The record goes before the menu is requested, so the next game does not start from this
    // one's player.
    ForgetPlayerRecord(world());
    world().scenes().loadSceneAsync(kMainMenuScene);
}

void MissionManagement::RestartGame() {
    LoadMission(world(), world().scenes().activeSceneName(), levelSettings.get());
}

} // namespace kx
