// The game director's level start, its players and its frame step.

#include "gameplay/game/kx_game_setup.h"

#include "engine/input/input_system.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/actors/kx_numbered_player.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_game_setup_objectives.h"
#include "gameplay/game/kx_game_setup_spawn_point.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_survival_waves_setup.h"
#include "gameplay/game/kx_utils.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/pickups/kx_items_spawner.h"
#include "gameplay/pickups/kx_pickup_object.h"
#include "gameplay/weapons/kx_weapon.h"

#include <algorithm>
#include <string>

namespace kx {

using namespace engine;

namespace {

// Variants of KxCharacter::SetPlayerColors.
constexpr int kSinglePlayerColors = 0;
// The number passed along with a variant differs: deathmatch and co-operative colours go by slot
// (0 to 3), team colours by the team less one, so team 1 passes 0 and team 2 passes 1.
constexpr int kDeathMatchColors = 1;
constexpr int kCoopColors = 2;
constexpr int kTeamColors = 3;

// A random respawn draws a spawn point this many times at most, looking for a free one.
constexpr int kSpawnPointDraws = 13;

// Test keys of the deathmatch modes: F5..F8 start a match of 1..4 players, F4 flips split screen.
constexpr const char* kSplitScreenKey = "F4";
// Indexed by the player count less one, so F7 is entry 2 and starts three players.
constexpr const char* kPlayerCountKeys[KxGameSetup::kPlayerSlots] = {"F5", "F6", "F7", "F8"};

// The modes for which StartGame hides the winner text and creates a camera once the players are
// spawned. Single player and tower defence get neither step there.
bool sharedScreenMode(KxGameSetup::GameMode mode) {
    using M = KxGameSetup::GameMode;
    return mode == M::Coop || mode == M::DeathMatch || mode == M::TeamDeathMatch || mode == M::Survival;
}

// Gates both the test keys and joining again with the start button.
bool deathMatchMode(KxGameSetup::GameMode mode) {
    return mode == KxGameSetup::GameMode::DeathMatch || mode == KxGameSetup::GameMode::TeamDeathMatch;
}

} // namespace

// The strings are the names that content and messages go by, and they stand apart from the member
// names: renaming a member is free, while renaming a string cuts off the content that uses it.
void KxGameSetup::describe(TypeBuilder<KxGameSetup>& t) {
    using G = KxGameSetup;
    t.enumField("mode", &G::mode,
                {"SinglePlayer", "Coop", "DeathMatch", "TeamDeathMatch", "TowerDefense", "Survival"});
    t.field("actualPlayerCount", &G::actualPlayerCount, engine::between(0, kPlayerSlots));
    t.field("playersPrefabs", &G::playersPrefabs);
    t.field("actualPlayerPrefabs", &G::actualPlayerPrefabs);
    t.field("playerCharacters", &G::playerCharacters);
    t.field("playersControllers", &G::playersControllers);
    t.field("playersInventorys", &G::playersInventorys);
    t.field("playersForCamera", &G::playersForCamera);
    t.field("playersSpawnPos", &G::playersSpawnPos);
    t.field("spawnPointFull", &G::spawnPointFull);
    t.field("playersSettings", &G::playersSettings);
    t.field("levelSettings", &G::levelSettings);
    t.field("weaponList", &G::weaponList);
    t.field("objectivesManager", &G::objectivesManager);
    t.field("weaponNames", &G::weaponNames);
    t.enumField("stage", &G::stage, {"inGame", "EndedMatch", "levelComplete"});
    t.field("actualLevel", &G::actualLevel);
    t.field("pickups", &G::pickups);
    t.field("playersDeathPos", &G::playersDeathPos);
    t.field("useLives", &G::useLives);
    t.field("livesPerPlayer", &G::livesPerPlayer);
    t.field("playerReachedEndZone", &G::playerReachedEndZone);
    t.field("LevelCompleteUI", &G::LevelCompleteUI);
    t.field("GameOverUI", &G::GameOverUI);
    t.field("actualGameOverUI", &G::actualGameOverUI);
    t.field("coopPlayerStates", &G::coopPlayerStates);
    t.field("respawnTimers", &G::respawnTimers);
    t.field("fragsToWin", &G::fragsToWin, engine::atLeast(1));
    t.field("fragCounter", &G::fragCounter);
    t.field("playersFrags", &G::playersFrags);
    t.field("playerWinsText", &G::playerWinsText);
    t.field("playerSettings", &G::playerSettings);
    t.field("teamfragCounter", &G::teamfragCounter);
    t.field("teamFrags", &G::teamFrags);
    t.enumField("survivalStage", &G::survivalStage, {"Start", "InWave", "WaitingWave", "EndedMatch"});
    t.field("survivalSetup", &G::survivalSetup);
    t.field("enemySpawners", &G::enemySpawners);
    t.field("actualWave", &G::actualWave);
    t.field("actualWaveHUD", &G::actualWaveHUD);
    t.field("waveEnemiesSpawned", &G::waveEnemiesSpawned);
    t.field("waveEnemiesDeath", &G::waveEnemiesDeath);
    t.field("totalEnemiesSpawned", &G::totalEnemiesSpawned);
    t.field("displayTimer", &G::displayTimer);
    t.field("HUDSurvivalTimer", &G::HUDSurvivalTimer);
    t.field("HUDSurvivalActualWave", &G::HUDSurvivalActualWave);
    t.field("survivalTimer", &G::survivalTimer);
    t.field("interWavesTimer", &G::interWavesTimer);
    t.field("actualWaveTimer", &G::actualWaveTimer);
    t.field("waveSpawnTimer", &G::waveSpawnTimer);
    t.field("timeBetweenSpawn", &G::timeBetweenSpawn);
    t.field("useSplitScreen", &G::useSplitScreen);
    t.field("useSingleScreenCameraLimits", &G::useSingleScreenCameraLimits);
    t.field("targetHeightVariation", &G::targetHeightVariation);
    t.field("targetHeightDistanceFactor", &G::targetHeightDistanceFactor);
    t.field("targetHeightCorrection", &G::targetHeightCorrection);
    t.field("actualCameraScript", &G::actualCameraScript);

    t.message(msg::PlayerDied, &G::PlayerDied);
    t.message(msg::NewFrag, &G::NewFrag);
    t.message(msg::EnemyDead, &G::EnemyDead);
    t.message(msg::PlayerReachedEndZone, &G::PlayerReachedEndZone);
    t.message(msg::GameOver, &G::GameOver);
    t.message(msg::UpdateLastPlayerPosObjective, &G::UpdateLastPlayerPosObjective);
}

// ---- level start ------------------------------------------------------------------------------

void KxGameSetup::onStart() {
    object().setTag(tag::Game);
    readPlayerSelection();
    // Must follow readPlayerSelection, which can lower the count, and come before anything that
    // uses the count. Team play is fixed at every slot whatever was selected.
    if (mode == GameMode::TeamDeathMatch) actualPlayerCount = kPlayerSlots;
    // Sizes the per-slot arrays that the steps below index without a size check of their own, so
    // it has to run before the placed players are sorted into slots.
    makePlayerArrays();
    initializePickups();
    initializeEndzones();
    if (const KxLevelSettings* levels = levelSettings.get()) actualLevel = levels->actualLevel;
    // Placed players claim their slots before StartGame, because spawnPlayersInGame fills only the
    // slots that are still empty.
    startPlacedPlayers();
    StartGame();
}

// The selection is read from the settings that hold it: a level reached through player
// selection plays the chosen characters with the chosen count. A level started without a
// choice of characters keeps its own characters and plays the slots marked in game: with the
// designer's count instead, a co-operative end zone would wait for players who never came.
void KxGameSetup::readPlayerSelection() {
    useSplitScreen = false;
    const KxPlayerSettings* selection = playersSettings.get();
    if (!selection) return;
    if (selection->selectedCharacters.empty()) {
        // With a designer's count of 4 and two slots marked, the count becomes 2. With no slot
        // marked, the designer's count stands.
        if (const int marked = selection->playersMarkedInGame(); marked > 0) actualPlayerCount = marked;
        return;
    }
    playersPrefabs = selection->selectedCharacters;
    actualPlayerCount = selection->finalPlayerCount;
    // Two settings references are in play: playersSettings holds the selection and the slots in
    // game, while playerSettings holds the colours and the split-screen choice. The choice is
    // copied only here, at level start, so a match restarted later keeps the value read now.
    if (const KxPlayerSettings* settings = playerSettings.get())
        useSplitScreen = settings->useSplitScreenForMultiplayer;
}

// In co-operative mode a slot counts as in the game only when it is one of the players and,
// with a selection, one that joined: a slot that never spawns must not keep the match alive.
void KxGameSetup::makePlayerArrays() {
    // Assigning instead of resizing discards whatever content put into these arrays, so each slot
    // starts empty.
    actualPlayerPrefabs.assign(kPlayerSlots, ObjectRef());
    playerCharacters.assign(kPlayerSlots, nullptr);
    playersControllers.assign(kPlayerSlots, nullptr);
    playersInventorys.assign(kPlayerSlots, nullptr);
    respawnTimers.assign(kPlayerSlots, 0.0f);
    coopPlayerStates.assign(kPlayerSlots, std::string());
    if (mode == GameMode::Coop) {
        for (int n = 0; n < kPlayerSlots; ++n) {
            const bool joined = !playersSettings || slotInGame(n);
            // With a count of 2 and slots 0 and 2 marked, only slot 0 starts in game: slot 1 has
            // not joined and slot 2 lies beyond the count. A player who is placed or spawned into
            // a slot later marks it himself.
            coopPlayerStates[n] = n < actualPlayerCount && joined ? kStateInGame : kStateNone;
        }
    }
    spawnPointFull.assign(playersSpawnPos.size(), false);
}

// Pickups and item spawners take the settings (colours, markers) and the weapon names.
void KxGameSetup::initializePickups() {
    if (!playersSettings) return;
    weaponNames.clear();
    if (const KxWeaponList* list = weaponList.get()) {
        for (const TemplateRef& weapon : list->weapons) {
            const KxWeapon* found = weapon ? weapon->getComponent<KxWeapon>() : nullptr;
            // An entry without a weapon still adds an empty name, so that a weapon's index in the
            // names stays equal to its index in the list.
            weaponNames.push_back(found ? found->WeaponName : std::string());
        }
    }
    pickups.clear();
    for (SceneObject* tagged : world().findAllWithTag(tag::Pickup)) {
        KxPickupObject* pickup = tagged->getComponent<KxPickupObject>();
        if (!pickup) continue;
        pickups.push_back(tagged->ref());
        pickup->ColorSetup = playerSettings;
        pickup->weaponNames = weaponNames;
        // Comes last, once the pickup holds its colours and weapon names.
        pickup->Initialize();
    }
    for (KxItemsSpawner* spawner : world().findComponents<KxItemsSpawner>()) {
        spawner->settings = playerSettings;
        spawner->weaponNames = weaponNames;
    }
}

void KxGameSetup::initializeEndzones() {
    playerReachedEndZone.assign(kPlayerSlots, false);
}

// Sorts the director's direct children into player slots. Children without a player character go
// to startNumberedPlayer, which fills only the object reference of a slot.
void KxGameSetup::startPlacedPlayers() {
    for (const ObjectRef& childRef : node().children()) {
        SceneObject* child = childRef.get();
        KxCharacter* player = child ? child->getComponent<KxCharacter>() : nullptr;
        if (!player || player->type != KxActor::CHT::player) {
            if (child) startNumberedPlayer(*child);
            continue;
        }
        KxCharacterController* controller = player->characterController.get();
        // Player numbers run from 1 and slots from 0. A character without a controller yields -1,
        // which is never valid, so he takes the first free slot below.
        int slot = controller ? controller->playerNmb - 1 : -1;
        if (!validSlot(slot) || actualPlayerPrefabs[slot]) {
            // When two placed players both carry number 1, the first keeps slot 0 and the second
            // moves to the first free slot. If that is slot 1, he is renumbered to player 2.
            const auto free = std::find_if(actualPlayerPrefabs.begin(), actualPlayerPrefabs.end(),
                                           [](const ObjectRef& taken) { return !taken; });
            // Leaves the loop altogether, so once the slots are full no later child is looked at.
            if (free == actualPlayerPrefabs.end()) break;
            slot = static_cast<int>(free - actualPlayerPrefabs.begin());
            log().warning("Placed player \"" + child->name() +
                          "\" has no free player number; it plays as player " + std::to_string(slot + 1));
        }
        findPlayerParts(slot, *child);
        // The final slot is written back to the controller, and to the HUD before it is
        // initialized, so that all of them agree on the number even after a move to another slot.
        if (controller) controller->playerNmb = slot + 1;
        if (KxActorHUD* hud = player->actualHUD.get()) {
            hud->playerNmb = slot + 1;
            hud->InitializeHUD();
        }
        // The controller's own settings take precedence over the director's.
        const KxPlayerSettings* colors = controller && controller->playerSettings
                                             ? controller->playerSettings.get()
                                             : playerSettings.get();
        player->SetPlayerColors(kSinglePlayerColors, player->team, colors);
        // Set whatever makePlayerArrays decided, since a placed player is present even when his
        // number lies beyond the count.
        if (mode == GameMode::Coop) coopPlayerStates[slot] = kStateInGame;
    }
}

// A placed player character without a relay (on the child or below it) takes the slot of its
// number when that is free, so that its arrival at an end zone counts; the director drives
// none of its parts.
void KxGameSetup::startNumberedPlayer(SceneObject& placed) {
    for (Component* component : placed.getComponentsInChildren<Component>(true)) {
        // Components are tested one by one with a cast, because what is sought is the ability to
        // report a player number, not one particular component type. The first match decides,
        // whether or not its slot is free.
        const auto* numbered = dynamic_cast<const KxNumberedPlayer*>(component);
        if (!numbered) continue;
        const int slot = numbered->playerNumber() - 1;
        if (!validSlot(slot) || actualPlayerPrefabs[slot]) {
            log().warning("Placed player \"" + component->object().name() +
                          "\" has no free player number; not counted");
            return;
        }
        // The character, controller and inventory entries stay null, so slotDead answers false for
        // this slot and playerPosition falls back on the object's own position.
        actualPlayerPrefabs[slot] = component->object().ref();
        return;
    }
}

// Starts a match both at level start and from NewMultiplayerMatch, so everything that belongs to
// one match is reset here. The counters and the stage come first, then the players, then the
// camera and the mode's own setup, which can therefore count on the players being there.
void KxGameSetup::StartGame() {
    ResetLives();
    playersFrags.assign(kPlayerSlots, 0);
    teamFrags.assign(kTeams, 0);
    stage = GameStage::inGame;
    spawnPlayersInGame();
    if (sharedScreenMode(mode)) {
        if (Text* wins = playerWinsText.get()) wins->object().setActive(false);
        CreateCamera();
    }
    modeSetup();
    resumeAfterGameOver();
}

// The count only gates the spawning; the slots marked in playersInGame spawn. Slots that the
// scene already fills with a placed player keep it.
void KxGameSetup::spawnPlayersInGame() {
    if (!playersSettings) return;
    const int templates = static_cast<int>(playersPrefabs.size());
    const int spawnPoints = static_cast<int>(playersSpawnPos.size());
    // All or nothing: a count of 3 with two spawn points spawns nobody, not even the first two
    // players.
    if (actualPlayerCount > templates || actualPlayerCount > spawnPoints) return;
    for (int n = 0; n < kPlayerSlots; ++n) {
        // The count is not compared with the slot here. With a count of 2 and slots 0 and 3
        // marked, slots 0 and 3 are tried, and SpawnPlayer checks that each has its own template
        // and spawn point.
        if (slotInGame(n) && !actualPlayerPrefabs[n]) SpawnPlayer(n, false);
    }
}

void KxGameSetup::modeSetup() {
    switch (mode) {
    case GameMode::DeathMatch:
    case GameMode::TeamDeathMatch:
        ResetFragHUD();
        UpdateFragHUD();
        OrganizeFragHUD();
        break;
    case GameMode::Survival:
        StartSurvivalMode();
        break;
    case GameMode::SinglePlayer:
    case GameMode::Coop:
        // Replaces any reference set in content with the component on the director's own object.
        // Without one, the level runs with no objectives to start.
        objectivesManager = dynamic_cast<Component*>(object().getComponent<KxGameSetupObjectives>());
        if (KxGameSetupObjectives* manager = objectives()) manager->StartDelay();
        break;
    case GameMode::TowerDefense:
        break;
    }
}

void KxGameSetup::NewMultiplayerMatch(int playerCount) {
    // Every slot is emptied first, because spawnPlayersInGame skips a slot that still holds a
    // player. The HUD has to go before DestroyPlayer, which clears the references needed to reach
    // it.
    for (int n = 0; n < kPlayerSlots; ++n) {
        KxCharacter* character = playerCharacters[n].get();
        if (character && playersInventorys[n]) character->DestroyHUD();
        DestroyPlayer(n);
    }
    // Team play keeps all slots, so the test keys for fewer players restart the match there
    // without lowering the count.
    actualPlayerCount = mode == GameMode::TeamDeathMatch ? kPlayerSlots : playerCount;
    StartGame();
}

// ---- spawning ---------------------------------------------------------------------------------

void KxGameSetup::SpawnPlayer(int playerNumber, bool randomPos) {
    const int n = playerNumber;
    // Also rejects numbers outside the slots, so the indexing below needs only the upper bounds of
    // the content lists.
    if (!slotInGame(n)) return;
    if (n >= static_cast<int>(playersPrefabs.size()) || !playersPrefabs[n] ||
        n >= static_cast<int>(playersSpawnPos.size()) || !playersSpawnPos[n]) {
        log().warning("Player " + std::to_string(n + 1) +
                      " has no character template or spawn point; not spawned");
        return;
    }
    const int p = spawnPointIndex(n, randomPos);
    // A drawn point that is missing gives way to the slot's own, which was checked above.
    const SceneObject& spawnPoint = playersSpawnPos[p] ? *playersSpawnPos[p] : *playersSpawnPos[n];
    Vec3 position = spawnPoint.node().position();
    // With lives in use, the player returns where he died, even if a random point was drawn. A
    // death position equal to the slot's own spawn point counts as none recorded. The rotation
    // still comes from the chosen spawn point.
    if (useLives && playersDeathPos[n] != playersSpawnPos[n]->node().position())
        position = playersDeathPos[n];

    SceneObject* player =
        KxUtils::InstantiateActor(world(), playersPrefabs[n], position, spawnPoint.node().rotation(),
                                  "Player_" + std::to_string(n), &object());
    if (!player) return;
    findPlayerParts(n, *player);
    KxCharacterController* controller = playersControllers[n].get();
    if (controller && useSplitScreen) controller->useCameraPrefab = true;
    // Slot 0 becomes player 1 for the controller, although its object is named "Player_0".
    if (controller) controller->playerNmb = n + 1;
    setupPlayerHUD(n);
    setupTeamAndColors(n);
    // The multiplayer modes go on to a camera step for the slot, which single player does without.
    if (mode == GameMode::SinglePlayer) return;
    setupPlayerCamera(n);
}

// Slot n's own point; a random one (up to 13 draws for a free point, else the last draw).
int KxGameSetup::spawnPointIndex(int slot, bool randomPos) {
    // A random draw needs at least one spawn point. SpawnPlayer guarantees it by checking the
    // slot's own point first.
    if (!randomPos) return slot;
    int p = RandomNum();
    // The draw above counts as the first, so the loop adds at most twelve. If all thirteen hit
    // full points, the last is used anyway: a crowded level still spawns the player. An index
    // beyond the flags counts as free.
    for (int draw = 1;
         draw < kSpawnPointDraws && p < static_cast<int>(spawnPointFull.size()) && spawnPointFull[p]; ++draw)
        p = RandomNum();
    return p;
}

int KxGameSetup::RandomNum() {
    return random().index(static_cast<int>(playersSpawnPos.size()));
}

// Fills the four arrays that share the slot index. A part that the player lacks leaves a null
// entry, which is why the users of these arrays check each part separately.
void KxGameSetup::findPlayerParts(int slot, SceneObject& player) {
    actualPlayerPrefabs[slot] = player.ref();
    playerCharacters[slot] = player.getComponentInChildren<KxCharacter>(true);
    playersControllers[slot] = player.getComponentInChildren<KxCharacterController>(true);
    playersInventorys[slot] = player.getComponentInChildren<KxCharacterInventory>(true);
}

void KxGameSetup::setupPlayerHUD(int slot) {
    const KxCharacter* character = playerCharacters[slot].get();
    KxActorHUD* hud = character ? character->actualHUD.get() : nullptr;
    if (!hud) return;
    // The number and the split-screen layout are set before InitializeHUD, so that it starts from
    // the right player and screen share.
    hud->playerNmb = slot + 1;
    if (mode != GameMode::SinglePlayer) hud->SetSplitScreen(useSplitScreen, actualPlayerCount);
    hud->InitializeHUD();
}

void KxGameSetup::setupTeamAndColors(int slot) {
    KxCharacter* character = playerCharacters[slot].get();
    KxCharacterController* controller = playersControllers[slot].get();
    if (!character) return;
    const KxPlayerSettings* colors = playerSettings.get();
    switch (mode) {
    case GameMode::TeamDeathMatch:
        // Slots below kTeams form team 1 and the rest team 2. The colours take the team less one.
        character->team = slot < kTeams ? 1 : 2;
        if (controller) controller->JoystickEnabled = true;
        character->SetPlayerColors(kTeamColors, character->team - 1, colors);
        break;
    case GameMode::DeathMatch:
        // Each player is a team of his own, so no two slots share a team number.
        character->team = slot;
        if (controller) controller->JoystickEnabled = true;
        character->SetPlayerColors(kDeathMatchColors, slot, colors);
        break;
    case GameMode::SinglePlayer:
        character->SetPlayerColors(kSinglePlayerColors, slot, colors);
        break;
    case GameMode::Coop:
    case GameMode::Survival:
        // Slot 0 keeps the colours and the input setting of his template. Only the players who
        // join him are recoloured and switched to a joystick.
        if (slot > 0) {
            if (controller) controller->JoystickEnabled = true;
            character->SetPlayerColors(kCoopColors, slot, colors);
        }
        // Player 1 too: a respawned player 1 left "Respawning" would come back at once after
        // his next death, his timer having run out the first time.
        coopPlayerStates[slot] = kStateInGame;
        break;
    case GameMode::TowerDefense:
        break;
    }
}

// Safe to call for an empty or invalid slot. Clearing the references at once makes the slot count
// as free straight away, so a new player can be spawned into it in the same call chain.
void KxGameSetup::DestroyPlayer(int playerNumber) {
    if (!validSlot(playerNumber)) return;
    if (SceneObject* player = actualPlayerPrefabs[playerNumber].get()) world().destroy(*player);
    actualPlayerPrefabs[playerNumber] = ObjectRef();
    playerCharacters[playerNumber] = nullptr;
    playersControllers[playerNumber] = nullptr;
    playersInventorys[playerNumber] = nullptr;
}

void KxGameSetup::SetXP(int plyrNmb, int XpPoints) {
    const int slot = plyrNmb - 1;
    // Takes a player number from 1, unlike the slot methods. The size check covers a call that
    // comes before makePlayerArrays has filled the arrays.
    if (!validSlot(slot) || slot >= static_cast<int>(playerCharacters.size())) return;
    KxCharacter* player = playerCharacters[slot].get();
    if (!player) return;
    player->AddXP(XpPoints);
    // Runs after the points are added, so that the weapons' level is worked out from the new
    // total.
    if (KxCharacterInventory* inventory = player->characterInventory.get()) inventory->UpdateWeaponsLevel();
}

// ---- every frame ------------------------------------------------------------------------------

void KxGameSetup::update() {
    // Restarts and rejoins are handled before the spawn-point flags are renewed, so a spawn made
    // by these steps goes by the flags of the previous frame.
    multiplayerTestKeysStep();
    levelStartButtonStep();
    rejoinStep();
    spawnPointsStep();
    if (mode == GameMode::Survival) UpdateSurvivalGame();
}

void KxGameSetup::multiplayerTestKeysStep() {
    if (!deathMatchMode(mode)) return;
    InputSystem& input = world().system<InputSystem>();
    for (int count = 1; count <= kPlayerSlots; ++count) {
        if (input.getKeyDown(kPlayerCountKeys[count - 1])) NewMultiplayerMatch(count);
    }
    if (input.getKeyDown(kSplitScreenKey)) {
        // The settings are shared: the change shows when a level is next loaded.
        if (KxPlayerSettings* settings = playerSettings.get())
            settings->useSplitScreenForMultiplayer = !useSplitScreen;
        // Restarts with the present count, so that F4 changes only the stored setting and not the
        // number of players.
        NewMultiplayerMatch(actualPlayerCount);
    }
}

void KxGameSetup::levelStartButtonStep() {
    if (mode != GameMode::SinglePlayer && mode != GameMode::Coop) return;
    if (actualPlayerCount >= 1 && world().system<InputSystem>().getButtonDown(startButton(1))) {
        // A finished level takes precedence: the button then moves on even if player 1 is dead.
        // Otherwise it acts only on a dead player 1, and during normal play it does nothing here.
        if (stage == GameStage::levelComplete) {
            LevelDone();
        } else if (slotDead(0)) {
            // The body is removed in any case. The restart from the last objective follows only
            // when lives are in use and player 1 has at least one left.
            DestroyPlayer(0);
            if (useLives && livesPerPlayer[0] >= 1) RestartLvlFromLastObjective();
        }
    }
    // Respawning stops once the level is complete, so nobody comes back while the result is
    // showing.
    if (stage != GameStage::levelComplete) UpdateRespawnTimers();
}

void KxGameSetup::rejoinStep() {
    if (!deathMatchMode(mode)) return;
    InputSystem& input = world().system<InputSystem>();
    for (int n = 0; n < kPlayerSlots; ++n) {
        // Buttons of slots that are not in the game are ignored, so a bystander can neither
        // restart a match nor join one.
        if (!input.getButtonDown(startButton(n + 1)) || !slotInGame(n)) continue;
        if (stage == GameStage::EndedMatch) {
            NewMultiplayerMatch(actualPlayerCount);
            // The new match has already spawned everyone, so the remaining buttons of this frame
            // must not trigger respawns on top of it.
            return;
        }
        RespawnPlayer(n);
    }
}

void KxGameSetup::spawnPointsStep() {
    // Keeps one flag per spawn point even if the list has changed length since level start.
    spawnPointFull.resize(playersSpawnPos.size(), false);
    for (size_t i = 0; i < playersSpawnPos.size(); ++i) {
        const SceneObject* point = playersSpawnPos[i].get();
        const KxGameSetupSpawnPoint* sensor = point ? point->getComponent<KxGameSetupSpawnPoint>() : nullptr;
        // A missing point, or one without a sensor, counts as free.
        spawnPointFull[i] = sensor && sensor->IsFull();
    }
}

// Builds the input name from a player number that starts at 1: player 2 gives "Player2Start".
std::string KxGameSetup::startButton(int playerNumber) {
    return "Player" + std::to_string(playerNumber) + "Start";
}

// ---- queries ----------------------------------------------------------------------------------

bool KxGameSetup::slotDead(int slot) const {
    // An empty slot is not dead: after DestroyPlayer the answer is false, so one press of start
    // handles a death only once.
    if (!validSlot(slot) || slot >= static_cast<int>(playerCharacters.size())) return false;
    const KxCharacter* character = playerCharacters[slot].get();
    return character && character->isDead;
}

bool KxGameSetup::slotInGame(int slot) const {
    const KxPlayerSettings* settings = playersSettings.get();
    // Without selection settings no slot is in the game, and SpawnPlayer then spawns nobody. A
    // playersInGame list shorter than the slots leaves the rest out.
    return validSlot(slot) && settings && slot < static_cast<int>(settings->playersInGame.size()) &&
           settings->playersInGame[slot];
}

std::optional<Vec3> KxGameSetup::playerPosition(int slot) const {
    if (!validSlot(slot)) return std::nullopt;
    const KxCharacterController* controller = playersControllers[slot].get();
    // The controller's model is preferred over the player object. The object's position serves for
    // players known only by reference, such as those from startNumberedPlayer, and an empty slot
    // gives no position.
    if (const SceneObject* model = controller ? controller->model() : nullptr)
        return model->node().position();
    if (const SceneObject* player = actualPlayerPrefabs[slot].get()) return player->node().position();
    return std::nullopt;
}

KxGameSetupObjectives* KxGameSetup::objectives() const {
    // The field holds a general component, so the cast gives null both for an unset reference and
    // for a component of another type.
    return dynamic_cast<KxGameSetupObjectives*>(objectivesManager.get());
}

} // namespace kx
