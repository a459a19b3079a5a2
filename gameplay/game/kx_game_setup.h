#pragma once

// The level's game director: creates the players, runs the match and ends the level. This
// header holds what actors call on it, and the level start of players that the scene already
// places under the director: each gets its player number, its HUD laid out and its colours.
// Spawning at spawn points, respawn, lives and the match rules arrive with the director's own
// work.

#include "engine/content/asset.h"
#include "engine/scene/component.h"

#include <array>

namespace kx {

class KxCharacter;
class KxPlayerSettings;

class KxGameSetup : public engine::Reflect<KxGameSetup, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxGameSetup";
    static void describe(engine::TypeBuilder<KxGameSetup>& t);

    static constexpr int kPlayerSlots = 4;

    // The players' characters, slot = player number - 1.
    std::array<engine::Ref<KxCharacter>, kPlayerSlots> playerCharacters;
    engine::AssetRef<KxPlayerSettings> playersSettings;

    // Credits experience to a player; numbers outside 1..4 and empty slots are ignored.
    void SetXP(int plyrNmb, int XpPoints);

    void onStart() override;

private:
    // The player characters among the director's children take slots in child order.
    void startPlacedPlayers();
};

} // namespace kx
