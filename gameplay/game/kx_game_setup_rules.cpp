// The game director's match rules: frags and winners, end zones, level completion, game over
// and the next level.

#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_game_setup_objectives.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/kx_player_settings.h"

#include <algorithm>
#include <array>

namespace kx {

using namespace engine;

namespace {

constexpr const char* kGameOverCase = "GameOver"; // StopMoving's game-over case
const std::array<const char*, KxGameSetup::kTeams> kTeamWinTexts{"RED TEAM WINS", "BLUE TEAM WINS"};

// The screens are copies of their template at the world origin, unrotated.
SceneObject* createScreen(World& world, const TemplateRef& screen) {
    InstantiateOptions options;
    options.position = Vec3(0.0f);
    options.rotation = kIdentity;
    return world.instantiate(screen, options);
}

} // namespace

// ---- frags ------------------------------------------------------------------------------------

// Team deathmatch counts only frags of team 1 or 2; a team-mate's or one's own kill arrives as
// a negative complement and changes no count.
void KxGameSetup::NewFrag(int team) {
    // The win methods move the stage to EndedMatch, so frags that arrive after the deciding one
    // are dropped and cannot change the winner.
    if (stage != GameStage::inGame) return;
    if (mode == GameMode::TeamDeathMatch) {
        // Teams arrive numbered from 1 here, while the deathmatch branch takes a zero-based player
        // slot. A negative complement also fails this range check, so it is logged and dropped.
        const int t = team - 1;
        if (t < 0 || t >= kTeams) {
            log().warning("NewFrag: team " + std::to_string(team) + " is not team 1 or 2; ignored");
            return;
        }
        ++teamFrags[t];
        UpdateFragHUD();
        if (teamFrags[t] >= fragsToWin) SetTeamWin(t);
    } else if (mode == GameMode::DeathMatch) {
        const bool suicide = team < 0;
        const int slot = suicide ? teamComplement(team) : team;
        if (!validSlot(slot)) return;
        // A suicide costs a point and may take the count below zero. With fragsToWin at 10, a
        // player on 9 who kills himself drops to 8 and needs two more frags.
        playersFrags[slot] += suicide ? -1 : 1;
        UpdateFragHUD();
        if (playersFrags[slot] >= fragsToWin) SetPlayerWin(slot);
    }
}

// Takes a zero-based slot, so slot 0 is announced as player 1. The stage changes before the text
// is looked up, so the match ends even where there is no win text to show.
void KxGameSetup::SetPlayerWin(int playerToWin) {
    stage = GameStage::EndedMatch;
    const std::string winner = "Player " + std::to_string(playerToWin + 1) + " Wins";
    log().info("Match over: " + winner);
    Text* wins = playerWinsText.get();
    if (!wins) return;
    wins->object().setActive(true);
    if (const KxPlayerSettings* settings = playerSettings.get())
        colorText(*wins, settings->playerColor, playerToWin);
    wins->text = winner;
}

void KxGameSetup::SetTeamWin(int teamToWin) {
    // Set ahead of the range check, so a team index outside the table still ends the match, only
    // without a log entry or text.
    stage = GameStage::EndedMatch;
    if (teamToWin < 0 || teamToWin >= kTeams) return;
    log().info(std::string("Match over: ") + kTeamWinTexts[teamToWin]);
    Text* wins = playerWinsText.get();
    if (!wins) return;
    wins->object().setActive(true);
    if (const KxPlayerSettings* settings = playerSettings.get())
        colorText(*wins, settings->teamColor, teamToWin);
    wins->text = kTeamWinTexts[teamToWin];
}

// ---- end zone and level completion -----------------------------------------------------------

void KxGameSetup::PlayerReachedEndZone(int playerNumber) {
    const int n = playerNumber - 1;
    // An arrival refused here is not remembered: a player who comes before the objectives are
    // clear must be reported again afterwards. The stage test keeps the completion screen from
    // being created twice.
    if (stage == GameStage::levelComplete || !endZoneAllowed()) return;
    if (!validSlot(n)) {
        log().warning("PlayerReachedEndZone: player number " + std::to_string(playerNumber) +
                      " is not 1 to 4; ignored");
        return;
    }
    // Arrivals are flags per slot rather than a counter, so one player entering repeatedly counts
    // once. With two players, player 1 arriving twice gives a count of 1, and the level completes
    // when player 2 arrives.
    if (actualPlayerPrefabs[n]) playerReachedEndZone[n] = true;
    const auto arrived = std::count(playerReachedEndZone.begin(), playerReachedEndZone.end(), true);
    if (arrived >= actualPlayerCount) SetLevelComplete();
}

// With objectives, the arrival counts once they are all clear or the manager is not running.
bool KxGameSetup::endZoneAllowed() const {
    const KxGameSetupObjectives* manager = objectives();
    if (!manager) return true;
    return manager->AllObjectivesClear() || !objectivesManager->isActiveAndEnabled();
}

void KxGameSetup::SetLevelComplete() {
    log().info("Level complete");
    if (LevelCompleteUI) createScreen(world(), LevelCompleteUI);
    CallEnemiesToStop();
    for (const Ref<KxCharacterController>& controller : playersControllers) {
        if (controller) controller->m_CanMove = false;
    }
    stage = GameStage::levelComplete;
}

void KxGameSetup::LevelDone() {
    if (mode == GameMode::SinglePlayer) {
        for (const Ref<KxCharacterController>& controller : playersControllers) {
            if (controller) controller->SavePlayerInfo(false);
        }
    }
    LoadNextLevel();
}

// The index advances also past the last level; only a level inside the list is loaded.
void KxGameSetup::LoadNextLevel() {
    KxLevelSettings* levels = levelSettings.get();
    if (!levels) return;
    // Computed from the director's own copy of the index, which stays unchanged here, so a
    // repeated call stores the same value instead of skipping a level. In a list of three, index 2
    // becomes 3 and nothing loads.
    levels->actualLevel = actualLevel + 1;
    const std::vector<std::string>& list =
        mode == GameMode::SinglePlayer ? levels->availableSinglePlayerLevels : levels->availableCoopLevels;
    if (levels->actualLevel < static_cast<int>(list.size()))
        world().scenes().loadScene(list[levels->actualLevel]);
}

void KxGameSetup::CallEnemiesToStop() {
    for (KxAIController* brain : world().findComponents<KxAIController>())
        brain->StopAllActivities();
    for (KxEnemySpawner* spawner : world().findComponents<KxEnemySpawner>())
        spawner->SpawnerEnabled = false;
}

// ---- game over --------------------------------------------------------------------------------

void KxGameSetup::GameOver() {
    log().info("Game over");
    if (mode == GameMode::SinglePlayer || mode == GameMode::Coop) {
        if (objectivesManager) objectivesManager->setEnabled(false);
    } else if (mode == GameMode::Survival) {
        // UpdateSurvivalGame reads this stage: it stops the timer and the waves and waits for the
        // start button.
        stage = GameStage::EndedMatch;
    }
    showGameOverScreen();
    CallEnemiesToStop();
    for (const Ref<KxCharacterController>& controller : playersControllers) {
        if (!controller) continue;
        // The resume state is saved before StopMoving runs its game-over case, and is not saved at
        // all when no controller is left.
        saveResumeState();
        controller->StopMoving(kGameOverCase);
    }
}

void KxGameSetup::showGameOverScreen() {
    if (!GameOverUI) return;
    // A screen made by an earlier game over is shown again instead of being covered by a second
    // copy.
    if (SceneObject* screen = actualGameOverUI.get()) {
        screen->setActive(true);
        return;
    }
    if (SceneObject* screen = createScreen(world(), GameOverUI)) actualGameOverUI = screen->ref();
}

} // namespace kx
