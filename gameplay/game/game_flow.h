#pragma once

// Steps the menu screens share when they change the game.

#include <string>

namespace engine {
class World;
}

namespace kx {

class KxLevelSettings;

// A new game starts (from a title menu) or a level is left for the menu: the persistent player
// record goes, so the next level's player makes a fresh one (full lives, no resume, the first
// objective, the level's own weapons).
void ForgetPlayerRecord(engine::World& world);

// Loads `scene` in the background. When it is one of the single-player levels of `levels`
// (optional), the level index points at it, so the director's next level after it follows the
// list.
void LoadMission(engine::World& world, const std::string& scene, KxLevelSettings* levels);

} // namespace kx
