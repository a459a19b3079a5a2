#pragma once

// The persistent player record: one scene object, "playerInfo_1", kept across scene loads,
// that carries the players' lives, health, weapons, grenades and last positions from level to
// level, and the objective to resume from after a game over. Nothing is written to storage.
//
// The first record created in a world becomes the persistent one (player1); a later one removes
// its own object. The player's controller fills and reads the record, the inventory restores
// ammunition from it and the game director reads the resume state at level start.

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <optional>
#include <string>
#include <vector>

namespace kx {

class KxPlayerInfo : public engine::Reflect<KxPlayerInfo, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxPlayerInfo";
    static void describe(engine::TypeBuilder<KxPlayerInfo>& t);

    static constexpr int kPlayerSlots = 4;
    static constexpr const char* kObjectNamePrefix = "playerInfo_";
    // "playerInfo_" followed by the player number.
    static std::string objectName(int playerNumber);

    // The persistent record of this world's run, or null until the first one is created.
    static KxPlayerInfo* player1(const engine::World& world);

    // The three weapon arrays of one player, by weapon slot.
    struct WeaponArrays {
        std::vector<int>& types;   // catalogue index of the weapon
        std::vector<int>& bullets; // ActualBullets
        std::vector<int>& clips;   // ActualClips
    };
    // Null for player numbers outside 1 to 4.
    std::optional<WeaponArrays> weaponArrays(int playerNumber);

    // ---- fields; per-player lists are indexed by player number - 1 ---------------------------
    std::vector<int> playerNumber;
    std::vector<bool> usingJoystick; // the controller's JoystickEnabled
    std::vector<engine::Vec3> lastPlayerPosition;
    std::vector<std::string> playerName; // name of the actor object
    std::vector<int> lives;
    std::vector<int> health;         // the character's Health
    std::vector<int> actualHealth;   // the character's ActualHealth
    std::vector<int> maxWeaponCount; // the inventory's playerWeaponLimit
    std::vector<int> weaponsP1;
    std::vector<int> weaponsAmmoP1;
    std::vector<int> weaponsClipsP1;
    std::vector<int> weaponsP2;
    std::vector<int> weaponsAmmoP2;
    std::vector<int> weaponsClipsP2;
    std::vector<int> weaponsP3;
    std::vector<int> weaponsAmmoP3;
    std::vector<int> weaponsClipsP3;
    std::vector<int> weaponsP4;
    std::vector<int> weaponsAmmoP4;
    std::vector<int> weaponsClipsP4;
    std::vector<engine::TemplateRef> grenadeType; // kept as content data; nothing reads it
    std::vector<int> grenades;
    bool loadPrevSettings = false; // a game over happened: the next level start resumes
    int lastObjectiveActive = 0;   // the objective to resume from

    // ---- operations ---------------------------------------------------------------------------
    // For the level start that resumes after a game over: whether a resume is due. The flag is
    // cleared, so later levels start afresh.
    bool ConsumeLoadPrevSettings();

    // Set-up: the first record is kept across scene loads, a second removes its own object;
    // every list gets its four entries.
    void onCreate() override;

private:
    void allocateArrays();
};

} // namespace kx
