// The game director's survival match: a pause, then waves of enemies placed one at a time
// through the enemy spawners, a pause after each wave, the last waves repeating for ever.

#include "engine/input/input_system.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/game/game_flow.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_survival_waves_setup.h"
#include "gameplay/game/kx_utils.h"

namespace kx {

using namespace engine;

namespace {

void setText(const Ref<Text>& text, const std::string& value) {
    if (Text* shown = text.get()) shown->text = value;
}

} // namespace

void KxGameSetup::StartSurvivalMode() {
    if (!survivalSetup || enemySpawners.empty()) return;
    survivalStage = SurvivalStage::Start;
    for (const Ref<KxEnemySpawner>& spawnerRef : enemySpawners) {
        KxEnemySpawner* spawner = spawnerRef.get();
        if (!spawner) continue;
        // Under the director, the "EnemyDead" of its enemies reaches the director.
        spawner->node().setParent(&object());
        spawner->SearchPlayerAfterSpawn = true;
        spawner->SpawnerEnabled = false;
        spawner->SpawnStartDelay = 0.0f;
    }
}

void KxGameSetup::UpdateSurvivalGame() {
    // Start after a game over begins a fresh match: the record the fallen player saved (his
    // emptied clips) goes, so the players start as at the level's first start.
    if (stage == GameStage::EndedMatch) {
        if (world().system<InputSystem>().getButtonDown(startButton(1)) && actualPlayerCount >= 1) {
            ForgetPlayerRecord(world());
            RestartLvlFromLastObjective();
        }
        return;
    }
    if (stage == GameStage::levelComplete) return;
    const float dt = time().deltaTime;
    survivalTimer += dt;
    setText(HUDSurvivalTimer, KxUtils::floatToTimerString(survivalTimer));
    const KxSurvivalWavesSetup* setup = survivalSetup.get();
    switch (survivalStage) {
    case SurvivalStage::Start:
        setText(HUDSurvivalTimer, "");
        setText(HUDSurvivalActualWave, "");
        // Without a waves set-up no wave ever starts; the timer still runs.
        if (setup && survivalTimer >= setup->initialTimer) SetSurvivalWave();
        break;
    case SurvivalStage::InWave: {
        setText(HUDSurvivalActualWave, "Wave " + std::to_string(actualWaveHUD));
        waveSpawnTimer += dt;
        const KxSurvivalWave* wave = currentWave();
        if (wave && waveEnemiesSpawned < wave->enemiesCount && waveSpawnTimer >= timeBetweenSpawn)
            SurvivalSpawnEnemy();
        break;
    }
    case SurvivalStage::WaitingWave:
        setText(HUDSurvivalActualWave, "");
        interWavesTimer += dt;
        if (setup && interWavesTimer >= setup->timeBetweenWaves) SetSurvivalWave();
        break;
    case SurvivalStage::EndedMatch:
        break;
    }
}

// After the last wave the index steps back repeatLastWaves while the shown number keeps rising.
// A set-up whose next index falls outside its waves starts no wave (one warning).
void KxGameSetup::SetSurvivalWave() {
    const KxSurvivalWavesSetup* setup = survivalSetup.get();
    if (!setup) return;
    const int waves = static_cast<int>(setup->waves.size());
    int next = actualWave + 1;
    if (next >= waves) next -= setup->repeatLastWaves;
    if (next < 0 || next >= waves) {
        if (!warnedBadWave) {
            log().warning("Survival: the waves set-up \"" + setup->path() + "\" has no wave at index " +
                          std::to_string(next) + " (" + std::to_string(waves) + " waves, repeatLastWaves " +
                          std::to_string(setup->repeatLastWaves) + "); no wave starts");
            warnedBadWave = true;
        }
        return;
    }
    survivalStage = SurvivalStage::InWave;
    actualWave = next;
    ++actualWaveHUD;
    waveEnemiesSpawned = 0;
    waveEnemiesDeath = 0;
    const Vec2 interval = setup->waves[actualWave].timeBetweenSpawn;
    timeBetweenSpawn = random().range(interval.x, interval.y);
    log().info("Wave " + std::to_string(actualWaveHUD) + " starts");
}

// One enemy of the current wave from one spawner, both drawn at random (the spawner first).
void KxGameSetup::SurvivalSpawnEnemy() {
    waveSpawnTimer = 0.0f;
    const KxSurvivalWave* wave = currentWave();
    if (!wave || enemySpawners.empty() || wave->Enemies.empty()) {
        if (!warnedBadWave) {
            log().warning("Survival: wave " + std::to_string(actualWaveHUD) +
                          " has no enemy templates or there is no enemy spawner; nothing spawns");
            warnedBadWave = true;
        }
        return;
    }
    KxEnemySpawner* spawner = enemySpawners[random().index(static_cast<int>(enemySpawners.size()))].get();
    const TemplateRef& enemy = wave->Enemies[random().index(static_cast<int>(wave->Enemies.size()))];
    if (spawner) spawner->SurvivalSpawnEnemy(enemy);
    ++waveEnemiesSpawned;
    ++totalEnemiesSpawned;
}

void KxGameSetup::InterWaveSetup() {
    survivalStage = SurvivalStage::WaitingWave;
    interWavesTimer = 0.0f;
}

// Every death that reaches the director counts, also of enemies the wave did not spawn; only
// the death that makes the count exactly the wave's ends the wave. Before the first wave there
// is nothing to count against.
void KxGameSetup::EnemyDead() {
    if (mode != GameMode::Survival) return;
    ++waveEnemiesDeath;
    const KxSurvivalWave* wave = currentWave();
    if (wave && waveEnemiesDeath == wave->enemiesCount) InterWaveSetup();
}

const KxSurvivalWave* KxGameSetup::currentWave() const {
    const KxSurvivalWavesSetup* setup = survivalSetup.get();
    if (!setup || actualWave < 0 || actualWave >= static_cast<int>(setup->waves.size())) return nullptr;
    return &setup->waves[actualWave];
}

} // namespace kx
