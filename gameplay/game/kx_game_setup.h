#pragma once

// The level's game director: creates the players, runs the match and ends the level. This
// header holds what actors call on it.

#include "engine/scene/component.h"

#include <array>

namespace kx {

class KxCharacter;

class KxGameSetup : public engine::Reflect<KxGameSetup, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxGameSetup";
    static void describe(engine::TypeBuilder<KxGameSetup>& t);

    static constexpr int kPlayerSlots = 4;

    // The spawned players' characters, slot = player number - 1.
    std::array<engine::Ref<KxCharacter>, kPlayerSlots> playerCharacters;

    // Credits experience to a player; numbers outside 1..4 and empty slots are ignored.
    void SetXP(int plyrNmb, int XpPoints);

    void onStart() override;
};

} // namespace kx
