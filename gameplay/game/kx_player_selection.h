#pragma once

// The player-selection screen: up to four players join with their start buttons, browse the
// characters on their stands with their horizontal axis, confirm with "Use" (cancel with
// "ChangeWeapon"), and once every joined player has confirmed the first (or a random) level of
// the chosen game type loads. The choice goes into the shared player settings for the level's
// director.
//
// Slot k (0 to 3) is player k + 1; players 2 to 4 read the input names with their number
// appended. Stand k shows the browsed character's model with its last starting weapon in hand,
// and its label (the first text under the stand) names the player and the character.

#include "engine/content/asset.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

#include <array>
#include <string>
#include <vector>

namespace kx {

class KxLevelSettings;
class KxPlayerSettings;

class KxPlayerSelection : public engine::Reflect<KxPlayerSelection, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxPlayerSelection";
    static void describe(engine::TypeBuilder<KxPlayerSelection>& t);

    static constexpr int kSlots = 4;
    // Indices of the input map that the screen reads.
    static constexpr int kHorizontalInput = 0;
    static constexpr int kUseInput = 11;
    static constexpr int kChangeWeaponInput = 13;

    engine::AssetRef<KxPlayerSettings> playersSettings; // receives the selection
    engine::AssetRef<KxLevelSettings> levelSettings;    // level lists; receives the level index
    std::vector<engine::ObjectRef> playerSelectPos;     // the stand of each slot
    engine::Vec3 playerSpawnPosOffset{0.0f};            // from a stand to its shown character, metres
    // The characters offered: the settings' availableCharacters, or these when the settings
    // list none (a character template that refers back to the settings cannot be listed there).
    std::vector<engine::TemplateRef> allPlayerPrefabs;
    int playerCount = 0;                                // slots that joined
    int playerReadyCount = 0;                           // slots that confirmed
    bool autoStartPlayer1 = false;                      // slot 0 joins by itself
    std::vector<std::string> playerCtrlMap;

    // Next (Add = 1) or previous character of slot k, wrapping; the stand shows it.
    void ChangeActualSelectedPlayer(int k, int Add);
    // Shows character i on stand x.
    void SpawnPrefab(int x, int i);
    // Removes the model shown on stand x at once.
    void DestroyPlayerPrefab(int x);
    // Loads the first (or, with selectRandomLevel, a random) level of the chosen game type's
    // list. An empty list loads nothing, with one warning.
    void LoadLevel();

    void onStart() override;
    void update() override;

    bool joined(int slot) const { return validSlot(slot) && playersInGame[slot]; }
    bool confirmed(int slot) const { return validSlot(slot) && characterSelected[slot]; }
    int shownCharacter(int slot) const { return validSlot(slot) ? actualPlayerSelected[slot] : 0; }
    engine::SceneObject* shownModel(int slot) const;

private:
    static bool validSlot(int slot) { return slot >= 0 && slot < kSlots; }
    void joinSlot(int slot);
    void joiningStep();
    void browsingStep();
    void confirmingStep();
    void startingStep();
    void confirmSlot(int slot);
    void cancelSlot(int slot);
    bool confirmPressed(int slot) const;
    // The input name of map index `index` for slot k: with the digit k + 1 for k >= 1.
    std::string slotInput(int index, int slot) const;
    void writeLabel(int slot, bool selected);
    void SpawnWeaponAndDeactivate(const engine::TemplateRef& weapon, engine::SceneObject& weaponNode);
    const std::vector<std::string>* chosenLevelList() const;

    std::array<engine::ObjectRef, kSlots> actualPlayerPrefabs; // the model on each stand
    std::array<engine::ObjectRef, kSlots> standLabels;         // found before any model is shown
    std::array<int, kSlots> actualPlayerSelected{};
    std::array<bool, kSlots> playersInGame{};
    std::array<bool, kSlots> characterSelected{};
    std::array<bool, kSlots> m_isAxisInUse{}; // one browse step per push, per slot
    bool warnedNoLevels = false;
};

} // namespace kx
