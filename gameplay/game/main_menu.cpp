/*
 * Ties the title menu's buttons to its operations by message name and runs a one-shot timer beside
 * them. A new game is a fixed sequence: the old player record goes, the optional settings are
 * reset to one player, and then the first mission is requested, so the selection is in place
 * before the load begins.
 */
#include "gameplay/game/main_menu.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/game/game_flow.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/menu_messages.h"
#include "gameplay/world/application_quit.h"

namespace kx {

using namespace engine;

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
    t.field("BtnStart", &MainMenu::BtnStart);
    t.field("BtnExit", &MainMenu::BtnExit);
    t.field("playersSettings", &MainMenu::playersSettings);
    t.field("levelSettings", &MainMenu::levelSettings);
    t.message(msg::StartGame, &MainMenu::StartGame);
    t.message(msg::ExitGame, &MainMenu::ExitGame);
}

void MainMenu::fixedUpdate() {
    timer += time().deltaTime;
    if (!status || timer < 1.0f) return;
    // Cleared before the search, so the camera is looked for once, even when no object carries the
    // tag. With steps of 0.02 s this comes after about 50 steps.
    status = false;
    if (SceneObject* startupCamera = world().findWithTag(tag::MainCamera)) startupCamera->setActive(false);
}

// A selection left from an earlier game must not bring its players into the phone game.
void MainMenu::StartGame() {
    ForgetPlayerRecord(world());
    if (KxPlayerSettings* settings = playersSettings.get()) {
        settings->TypeSelected = KxPlayerSettings::GameMode::SinglePlayer;
        settings->JoinFirstPlayers(1);
    }
    // Without level settings a null pointer is passed on and the mission is still requested.
    LoadMission(world(), kFirstMission, levelSettings.get());
}

void MainMenu::ExitGame() {
    world().system<ApplicationQuit>().requestQuit();
}

} // namespace kx
