/*
 * Takes up to four slots from joining to the loading of a level. Each frame update runs joining,
 * browsing, confirming and starting in that order over per-slot arrays, so a press handled by an
 * earlier step is already seen by the later ones. The arrays share the slot as index, while
 * playerCount and playerReadyCount are running totals whose equality starts the level. The shared
 * settings asset is reset in onStart, then receives the joined slots and the confirmed characters
 * as they change.
 */
#include "gameplay/game/kx_player_selection.h"

#include "engine/content/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_utils.h"
#include "gameplay/game/menu_label.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

using namespace engine;

namespace {

using GameMode = KxPlayerSettings::GameMode;
constexpr int kDeathMatchColors = 1; // KxActorUtils::SetPlayerColors: the players' own colours
// Number keys that also confirm slots 1, 2 and 3 when released.
constexpr const char* kConfirmKeys[] = {"7", "8", "9"};
constexpr float kHeldWeaponPitch = 90.0f; // degrees about x: the shown weapon lies in the hand

} // namespace

void KxPlayerSelection::describe(TypeBuilder<KxPlayerSelection>& t) {
    using S = KxPlayerSelection;
    t.field("playersSettings", &S::playersSettings);
    t.field("levelSettings", &S::levelSettings);
    t.field("playerSelectPos", &S::playerSelectPos);
    t.field("playerSpawnPosOffset", &S::playerSpawnPosOffset);
    t.field("allPlayerPrefabs", &S::allPlayerPrefabs);
    t.field("playerCount", &S::playerCount, engine::between(0, kSlots));
    t.field("playerReadyCount", &S::playerReadyCount, engine::between(0, kSlots));
    t.field("autoStartPlayer1", &S::autoStartPlayer1);
    t.field("playerCtrlMap", &S::playerCtrlMap);
}

// ---- set-up -----------------------------------------------------------------------------------

void KxPlayerSelection::onStart() {
    if (KxLevelSettings* levels = levelSettings.get()) levels->actualLevel = 0;
    if (KxPlayerSettings* settings = playersSettings.get()) {
        settings->finalPlayerCount = 0;
        // An empty list in the settings leaves the characters already set on this component in
        // place.
        if (!settings->availableCharacters.empty()) allPlayerPrefabs = settings->availableCharacters;
        playerCtrlMap = settings->playerCtrlMap;
        // Both lists restart with one entry per slot, so a choice left from an earlier selection
        // cannot stay on a slot that nobody joins this time.
        settings->playersInGame.assign(kSlots, false);
        settings->selectedCharacters.assign(kSlots, TemplateRef());
    }
    // Covers both absent settings and settings with an empty map; without names slotInput could
    // only return empty strings.
    if (playerCtrlMap.empty()) playerCtrlMap = KxPlayerSettings::defaultControlMap();
    // There may be fewer stands than slots. A slot without a stand or label keeps a null label
    // reference, which SpawnPrefab and writeLabel skip.
    for (int k = 0; k < kSlots && k < static_cast<int>(playerSelectPos.size()); ++k) {
        SceneObject* stand = playerSelectPos[k].get();
        SceneObject* label = stand ? findLabel(*stand) : nullptr;
        if (label) standLabels[k] = label->ref();
    }
    // Has to follow the steps above: joining spawns a model, which needs the character list and
    // colours the label found for the stand.
    if (autoStartPlayer1 && !playersInGame[0]) joinSlot(0);
    if (KxPlayerSettings* settings = playersSettings.get()) settings->finalPlayerCount = playerCount;
}

// ---- every frame ------------------------------------------------------------------------------

void KxPlayerSelection::update() {
    joiningStep();
    browsingStep();
    confirmingStep();
    startingStep();
}

void KxPlayerSelection::joiningStep() {
    InputSystem& input = world().system<InputSystem>();
    for (int k = 0; k < kSlots; ++k) {
        // The playersInGame test makes a second start press do nothing; without it the slot would
        // be counted twice and its first model left on the stand.
        if (input.getButtonDown(KxGameSetup::startButton(k + 1)) && !playersInGame[k]) joinSlot(k);
    }
    if (KxPlayerSettings* settings = playersSettings.get()) settings->finalPlayerCount = playerCount;
}

// Starts the slot on character 0. The slot counts as joined even when SpawnPrefab shows nothing,
// for instance for lack of a stand. Callers must check that the slot has not joined yet, since
// playerCount rises on each call.
void KxPlayerSelection::joinSlot(int slot) {
    SpawnPrefab(slot, 0);
    playersInGame[slot] = true;
    if (KxPlayerSettings* settings = playersSettings.get()) {
        if (static_cast<int>(settings->playersInGame.size()) < kSlots)
            settings->playersInGame.resize(kSlots, false);
        settings->playersInGame[slot] = true;
    }
    ++playerCount;
}

void KxPlayerSelection::browsingStep() {
    InputSystem& input = world().system<InputSystem>();
    for (int k = 0; k < kSlots; ++k) {
        // A confirmed slot no longer browses, so the model on its stand stays the one that was
        // stored. Cancelling opens browsing again.
        if (!playersInGame[k] || characterSelected[k]) continue;
        const float axis = input.getAxisRaw(slotInput(kHorizontalInput, k));
        // Only a reading of exactly 0 re-arms the slot. Readings of 0, 1, 1, 0, -1 give one step
        // forward and one back; going straight from 1 to -1 gives no second step.
        if (axis == 0.0f) {
            m_isAxisInUse[k] = false;
        } else if (!m_isAxisInUse[k]) {
            m_isAxisInUse[k] = true;
            ChangeActualSelectedPlayer(k, axis > 0.0f ? 1 : -1);
        }
    }
}

void KxPlayerSelection::confirmingStep() {
    InputSystem& input = world().system<InputSystem>();
    for (int k = 0; k < kSlots; ++k) {
        if (!playersInGame[k]) continue;
        // The two branches exclude each other, so a slot either confirms or cancels in one frame,
        // even when both buttons go down together.
        if (!characterSelected[k] && confirmPressed(k)) {
            confirmSlot(k);
        } else if (characterSelected[k] && input.getButtonDown(slotInput(kChangeWeaponInput, k))) {
            cancelSlot(k);
        }
    }
}

bool KxPlayerSelection::confirmPressed(int slot) const {
    InputSystem& input = world().system<InputSystem>();
    if (input.getButtonDown(slotInput(kUseInput, slot))) return true;
    // Slot 0 has no number key. The shift by one maps slot 1 to the first key of the list and slot
    // 3 to the last.
    return slot >= 1 && input.getKeyUp(kConfirmKeys[slot - 1]);
}

void KxPlayerSelection::confirmSlot(int slot) {
    characterSelected[slot] = true;
    writeLabel(slot, true);
    KxPlayerSettings* settings = playersSettings.get();
    const int character = actualPlayerSelected[slot];
    // With no characters on offer the index is 0 and the list size is 0, so nothing is stored, yet
    // the slot still counts as ready below.
    if (settings && character < static_cast<int>(allPlayerPrefabs.size())) {
        if (static_cast<int>(settings->selectedCharacters.size()) < kSlots)
            settings->selectedCharacters.resize(kSlots);
        settings->selectedCharacters[slot] = allPlayerPrefabs[character];
    }
    ++playerReadyCount;
}

// Leaves the entry in selectedCharacters as it is; the next confirmation overwrites it. The level
// cannot start in between, because the ready count is now below the player count.
void KxPlayerSelection::cancelSlot(int slot) {
    characterSelected[slot] = false;
    writeLabel(slot, false);
    --playerReadyCount;
}

void KxPlayerSelection::startingStep() {
    // Without the first test 0 == 0 would start a level before anyone joined. A player who joins
    // in the frame of the last confirmation has already raised playerCount, so the start waits for
    // that player too.
    if (playerCount > 0 && playerReadyCount == playerCount && levelSettings) LoadLevel();
}

// ---- characters on the stands -----------------------------------------------------------------

void KxPlayerSelection::ChangeActualSelectedPlayer(int k, int Add) {
    const int count = static_cast<int>(allPlayerPrefabs.size());
    // The count is a divisor below, so an empty list must return here.
    if (!validSlot(k) || count == 0) return;
    int& index = actualPlayerSelected[k];
    // Adding count keeps the left side of % from going negative. With 5 characters, a step back
    // from 0 gives (0 - 1 + 5) % 5 = 4 and a step on from 4 gives 0. An Add other than 1 steps
    // back.
    index = Add == 1 ? (index + 1) % count : (index - 1 + count) % count;
    // Must come before the spawn: SpawnPrefab overwrites the reference to the model, and the old
    // one would then remain on the stand.
    DestroyPlayerPrefab(k);
    SpawnPrefab(k, index);
}

void KxPlayerSelection::DestroyPlayerPrefab(int x) {
    if (!validSlot(x)) return;
    if (SceneObject* model = actualPlayerPrefabs[x].get()) world().destroyImmediate(*model);
    actualPlayerPrefabs[x] = ObjectRef();
}

SceneObject* KxPlayerSelection::shownModel(int slot) const {
    return validSlot(slot) ? actualPlayerPrefabs[slot].get() : nullptr;
}

void KxPlayerSelection::SpawnPrefab(int x, int i) {
    if (!validSlot(x) || i < 0 || i >= static_cast<int>(allPlayerPrefabs.size())) return;
    // Recorded before the checks that can return early, so browsing and confirming still work for
    // a slot whose model cannot be shown.
    actualPlayerSelected[x] = i;
    SceneObject* stand = x < static_cast<int>(playerSelectPos.size()) ? playerSelectPos[x].get() : nullptr;
    const SceneObject* character = allPlayerPrefabs[i].get();
    const KxActor* actor = character ? character->getComponent<KxActor>() : nullptr;
    // The listed character is read as a template and not spawned itself; the model shown is the
    // first entry of its actor's actorPrefab list.
    if (!stand || !actor || actor->actorPrefab.empty()) return;
    SceneObject* model = KxUtils::InstantiateActor(world(), actor->actorPrefab[0],
                                                   stand->node().position() + playerSpawnPosOffset,
                                                   stand->node().rotation(), "Player", stand);
    if (!model) return;
    actualPlayerPrefabs[x] = model->ref();
    // A kinematic body is not moved by gravity or contacts, so the model keeps its place on the
    // stand.
    if (auto* body = model->getComponent<RigidBody>()) body->setKinematic(true);
    model->setLayer(world().layers().indexOf(layer::Default));
    auto* relay = model->getComponent<KxActorUtils>();
    const KxPlayerSettings* settings = playersSettings.get();
    // Slot colours apply in every mode except SinglePlayer, and only with settings present, as
    // they are passed on to the relay.
    if (relay && settings && settings->TypeSelected != GameMode::SinglePlayer)
        relay->SetPlayerColors(kDeathMatchColors, x, settings);
    if (SceneObject* label = standLabels[x].get())
        setLabelText(*label, "Player " + std::to_string(x + 1) + "\n" + actor->Name);
    writeLabel(x, false);
    const auto* inventory = character->getComponent<KxCharacterInventory>();
    // The hand belongs to the spawned model, while the list of weapons comes from the character
    // template, so both must be there before a weapon is shown.
    SceneObject* hand = relay ? relay->WeaponR.get() : nullptr;
    if (inventory && hand && !inventory->InitialWeapons.empty())
        SpawnWeaponAndDeactivate(inventory->InitialWeapons.back(), *hand);
}

// The weapon is for show: no laser, no weapon behaviour, drawn with the model.
void KxPlayerSelection::SpawnWeaponAndDeactivate(const TemplateRef& weapon, SceneObject& weaponNode) {
    SceneObject* copy = KxUtils::InstantiateActor(world(), weapon, weaponNode.node().position(),
                                                  weaponNode.node().rotation(), weapon->name(), &weaponNode);
    if (!copy) return;
    if (auto* behaviour = copy->getComponent<KxWeapon>()) {
        behaviour->TurnOffLaser();
        behaviour->setEnabled(false);
    }
    // Set after the copy became a child of the hand, so the pitch is relative to the hand and
    // replaces the rotation given at creation.
    copy->node().setLocalEulerAngles(Vec3(kHeldWeaponPitch, 0.0f, 0.0f));
    copy->setLayer(world().layers().indexOf(layer::Default));
}

void KxPlayerSelection::writeLabel(int slot, bool selected) {
    SceneObject* label = standLabels[slot].get();
    if (!label) return;
    const KxPlayerSettings& colors = menuColors(playersSettings.get());
    setLabelColor(*label, selected ? colors.SelectedTextColor : colors.UnselectedTextColor);
}

// ---- starting the level -----------------------------------------------------------------------

const std::vector<std::string>* KxPlayerSelection::chosenLevelList() const {
    // Dereferenced without a test: the caller must have made sure that levelSettings is set, as
    // LoadLevel does.
    const KxLevelSettings& levels = *levelSettings;
    // Without player settings the single-player list is used.
    switch (playersSettings ? playersSettings->TypeSelected : GameMode::SinglePlayer) {
    case GameMode::SinglePlayer:
        return &levels.availableSinglePlayerLevels;
    case GameMode::Cooperative:
        return &levels.availableCoopLevels;
    case GameMode::DeathMatch:
        return &levels.availableMultiplayerLevels;
    case GameMode::Survival:
        return &levels.availableSurvivalLevels;
    case GameMode::TowerDefense:
        return &levels.availableTowerDefenseLevels;
    }
    // Reached only by a value outside the enumeration; LoadLevel treats the null like an empty
    // list.
    return nullptr;
}

// Every entry of the list can be drawn, the last one included.
void KxPlayerSelection::LoadLevel() {
    KxLevelSettings* levels = levelSettings.get();
    const std::vector<std::string>* list = levels ? chosenLevelList() : nullptr;
    if (!list || list->empty()) {
        // startingStep calls this again each frame while all joined players stay confirmed, so the
        // flag keeps the log to one warning.
        if (!warnedNoLevels)
            log().warning("KxPlayerSelection: the level list of the chosen game type is empty");
        warnedNoLevels = true;
        return;
    }
    const int count = static_cast<int>(list->size());
    const int index = levels->selectRandomLevel ? random().index(count) : 0;
    // Stored before the load is requested, so the shared settings already hold the index of the
    // level to come.
    levels->actualLevel = index;
    world().scenes().loadScene((*list)[index]);
}

std::string KxPlayerSelection::slotInput(int index, int slot) const {
    // A map shorter than the default one gives an empty name instead of a read past its end. With
    // the default map, index 11 gives "Use" for slot 0 and "Use3" for slot 2.
    if (index >= static_cast<int>(playerCtrlMap.size())) return std::string();
    return slot >= 1 ? playerCtrlMap[index] + std::to_string(slot + 1) : playerCtrlMap[index];
}

} // namespace kx
