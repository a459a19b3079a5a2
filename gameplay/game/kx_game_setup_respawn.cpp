// The game director's lives, respawns and death positions, and the resume of a level after a
// game over.

#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_game_setup_objectives.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/game/kx_player_settings.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {
// The scene a lost single-player game returns to: the first of the build.
constexpr int kFirstSceneIndex = 0;
} // namespace

void KxGameSetup::ResetLives() {
    const KxPlayerSettings* settings = playerSettings.get();
    useLives = settings && settings->useLives;
    const int lives = settings ? settings->livesPerPlayer : 0;
    playersDeathPos.assign(kPlayerSlots, Vec3(0.0f));
    livesPerPlayer.assign(kPlayerSlots, lives < 0 ? kUnlimitedLives : lives);
    for (int n = 0; n < kPlayerSlots && n < static_cast<int>(playersSpawnPos.size()); ++n) {
        if (const SceneObject* point = playersSpawnPos[n].get())
            playersDeathPos[n] = point->node().position();
    }
}

void KxGameSetup::RespawnPlayer(int plyNmb) {
    if (!slotDead(plyNmb)) return;
    DestroyPlayer(plyNmb);
    SpawnPlayer(plyNmb, true);
    PlayerSpawned();
}

void KxGameSetup::UpdateRespawnTimers() {
    for (int n = 0; n < kPlayerSlots; ++n) {
        if (coopPlayerStates[n] != kStateRespawning) continue;
        if (respawnTimers[n] > 0.0f) {
            respawnTimers[n] -= time().deltaTime;
        } else {
            respawnTimers[n] = 0.0f;
            RespawnPlayer(n);
        }
    }
}

void KxGameSetup::PlayerSpawned() {
    SetPlayersForCamera();
    handCameraPlayers();
}

void KxGameSetup::RestartLvlFromLastObjective() {
    SceneManager& scenes = world().scenes();
    scenes.loadScene(scenes.activeSceneName());
}

// ---- deaths -----------------------------------------------------------------------------------

void KxGameSetup::PlayerDied(int playerNumber) {
    const int n = playerNumber - 1;
    if (!validSlot(n)) {
        log().warning("PlayerDied: player number " + std::to_string(playerNumber) +
                      " is not 1 to 4; ignored");
        return;
    }
    switch (mode) {
    case GameMode::SinglePlayer: {
        const KxPlayerSettings* settings = playerSettings.get();
        if (useLives && livesPerPlayer[n] >= 1 && settings && settings->livesPerPlayer >= 0) {
            GameOver();
        } else {
            startNewGame();
        }
        break;
    }
    case GameMode::Coop:
        SetPlayersForCamera();
        if (!useSplitScreen) handCameraPlayers();
        coopDeath(n);
        break;
    case GameMode::DeathMatch:
    case GameMode::TeamDeathMatch:
    case GameMode::Survival:
        SetPlayersForCamera();
        if (!useSplitScreen) handCameraPlayers();
        if (GameOverUI) GameOver();
        break;
    case GameMode::TowerDefense:
        break;
    }
    UpdateLastPlayerPos(n);
}

// A life is taken only while more than one is left: the last life is not counted down.
void KxGameSetup::coopDeath(int slot) {
    if (useLives && livesPerPlayer[slot] >= 2) {
        --livesPerPlayer[slot];
        coopPlayerStates[slot] = kStateRespawning;
        const KxPlayerSettings* settings = playerSettings.get();
        respawnTimers[slot] = settings ? settings->respawnAfterDeathTimer : 0.0f;
    } else {
        respawnTimers[slot] = 0.0f;
        coopPlayerStates[slot] = kStateDead;
    }
    const bool anyoneLeft =
        std::any_of(coopPlayerStates.begin(), coopPlayerStates.end(), [](const std::string& state) {
            return state == kStateInGame || state == kStateRespawning;
        });
    if (!anyoneLeft) GameOver();
}

// The game is lost for good: the persistent record starts the next game afresh (full lives, no
// resume, first objective), then the first scene of the build loads.
void KxGameSetup::startNewGame() {
    if (KxPlayerInfo* record = KxPlayerInfo::player1(world())) {
        const KxPlayerSettings* settings = playerSettings.get();
        record->lives.assign(KxPlayerInfo::kPlayerSlots, settings ? settings->livesPerPlayer : 0);
        record->loadPrevSettings = false;
        record->lastObjectiveActive = 0;
    }
    world().scenes().loadScene(kFirstSceneIndex);
}

void KxGameSetup::UpdateLastPlayerPos(int thePlayer) {
    if (!validSlot(thePlayer)) return;
    if (std::optional<Vec3> position = playerPosition(thePlayer)) playersDeathPos[thePlayer] = *position;
    UpdateLastPlayerPosObjective(thePlayer);
}

void KxGameSetup::UpdateLastPlayerPosObjective(int thePlayer) {
    KxPlayerInfo* record = KxPlayerInfo::player1(world());
    if (!record || !validSlot(thePlayer) || !playersControllers[thePlayer]) return;
    if (std::optional<Vec3> position = playerPosition(thePlayer))
        record->lastPlayerPosition[thePlayer] = *position;
}

// ---- resume after a game over ----------------------------------------------------------------

void KxGameSetup::resumeAfterGameOver() {
    KxPlayerInfo* record = KxPlayerInfo::player1(world());
    if (!record || !record->ConsumeLoadPrevSettings()) return;
    if (KxGameSetupObjectives* manager = objectives())
        manager->ResumeAt(resumeObjective(record->lastObjectiveActive));
    for (int n = 0; n < kPlayerSlots; ++n) {
        if (KxCharacterController* controller = playersControllers[n].get())
            controller->node().setPosition(record->lastPlayerPosition[n]);
    }
    if (useLives) {
        for (int n = 0; n < kPlayerSlots; ++n)
            livesPerPlayer[n] = record->lives[n];
    }
    if (SceneObject* screen = actualGameOverUI.get()) screen->setActive(false);
}

// The objective a game over resumes from: the one the manager was running. The manager's index
// runs one ahead of it; at the first objective, or with a stale index, it stays inside the list.
void KxGameSetup::saveResumeState() {
    KxPlayerInfo* record = KxPlayerInfo::player1(world());
    if (!record) return;
    record->loadPrevSettings = true;
    if (const KxGameSetupObjectives* manager = objectives())
        record->lastObjectiveActive = resumeObjective(manager->ActualObjective() - 1);
}

int KxGameSetup::resumeObjective(int objective) const {
    const KxGameSetupObjectives* manager = objectives();
    const int last = manager ? manager->ObjectiveCount() - 1 : 0;
    return std::clamp(objective, 0, std::max(last, 0));
}

} // namespace kx
