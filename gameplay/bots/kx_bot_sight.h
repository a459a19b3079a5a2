#pragma once

// What a bot sees of the world in one frame, as a person sees it on the screen and the HUD: its
// own character (where it stands and faces, health, clip, grenades), the living enemies and
// whether a wall hides them, the pickups lying about, where the current objective or the end zone
// asks it to go and what it asks to be shot down, the consoles that would unlock a locked door
// with the keys in hand, which way the camera looks, and whether a game-over screen is up or a
// match is over. Read only: nothing here acts on the game.

#include "engine/core/math.h"

#include <optional>
#include <vector>

namespace engine {
class World;
}

namespace kx {

class KxCharacter;
class KxGameSetup;

struct KxBotSight {
    struct Enemy {
        engine::Vec3 position{0.0f};
        float distance = 0.0f;
        bool inView = false; // no wall between the bot and it
        bool player = false; // a versus opponent: the character does not turn to it by itself
    };
    struct Pickup {
        engine::Vec3 position{0.0f};
        bool heals = false;
    };

    bool present = false; // the bot's character is in the level
    bool dead = false;
    engine::Vec3 position{0.0f};
    engine::Vec3 facing{0.0f, 0.0f, 1.0f};
    float healthFraction = 1.0f;
    int clip = 0;       // rounds left in the active weapon's clip
    int clipSize = 0;   // 0: a weapon without clip (melee)
    int spareClips = 0; // -1: unlimited
    bool melee = false; // the active weapon is a blade
    bool reloading = false;
    int grenades = 0;
    float cameraYaw = 0.0f;           // degrees; the stick's "up" points this way on the ground
    std::vector<Enemy> enemies;       // living, nearest first
    std::vector<Pickup> pickups;      // not yet taken
    std::optional<engine::Vec3> goal; // the objective's target or the end zone, when there is one
    // The running objective's next thing to destroy, while it stands; `targetInView` without a
    // wall between.
    std::optional<engine::Vec3> target;
    bool targetInView = false;
    // Consoles that unlock a locked door, free and usable with the keys the bot holds; filled
    // only while the navigation mesh has no way to the goal (the door is in it).
    std::vector<engine::Vec3> doorConsoles;
    bool gameOverShown = false;
    bool levelComplete = false;
    bool versus = false;    // deathmatch or team deathmatch: a dead player comes back with Start
    bool matchOver = false; // a versus match has its winner

    // Looks at the world for player `playerNumber` (1..4).
    static KxBotSight of(engine::World& world, int playerNumber);
    // The active gun's clip is empty and no spare clip is left.
    bool outOfAmmo() const { return clipSize > 0 && clip == 0 && spareClips == 0; }
};

} // namespace kx
