#pragma once

// The fixed strings by which the game's components address each other: named messages,
// tags and physics layers, and the team rule. Content files use the same strings.

namespace kx {

// Named messages (method names that receivers declare).
namespace msg {
inline constexpr const char* ActorDestroyed = "ActorDestroyed";
inline constexpr const char* ApplyDamage = "ApplyDamage";
inline constexpr const char* ApplyDamageNoVFX = "ApplyDamageNoVFX";
inline constexpr const char* ApplyDamagePassive = "ApplyDamagePassive";
inline constexpr const char* ApplyTempMod = "ApplyTempMod";
inline constexpr const char* BulletPos = "BulletPos";
inline constexpr const char* ClickEvent = "ClickEvent"; // an on-screen button pressed (true) or released
inline constexpr const char* CollectablePickup = "CollectablePickup";
inline constexpr const char* EndMelee = "EndMelee"; // a blow animation ended
inline constexpr const char* EndReload = "EndReload";
inline constexpr const char* EnemyDead = "EnemyDead";
inline constexpr const char* FindPlayers = "FindPlayers";
inline constexpr const char* GameOver = "GameOver";
inline constexpr const char* MakeNoise = "MakeNoise";
inline constexpr const char* MeleeEvent = "MeleeEvent"; // a blow animation reached its hit frame
inline constexpr const char* NewFrag = "NewFrag";
inline constexpr const char* ObjComplete = "ObjComplete";
inline constexpr const char* PickupObjectNow = "PickupObjectNow";
inline constexpr const char* PlayerDied = "PlayerDied";
inline constexpr const char* PlayerReachedEndZone = "PlayerReachedEndZone";
inline constexpr const char* PlayerTeam = "PlayerTeam";
inline constexpr const char* QuickReloadActive = "QuickReloadActive";
inline constexpr const char* ResetActiveColor = "ResetActiveColor";
inline constexpr const char* SetActive = "SetActive"; // a door's lock toggles (sent by its device)
inline constexpr const char* SetExplosiveForce = "SetExplosiveForce";
inline constexpr const char* SetKeyColors = "SetKeyColors";
inline constexpr const char* SetNewSpeed = "SetNewSpeed";
inline constexpr const char* SpawnerCompleted = "SpawnerCompleted";
inline constexpr const char* StartReload = "StartReload";
inline constexpr const char* StopUse = "StopUse";
inline constexpr const char* TargetPickedUp = "TargetPickedUp";
inline constexpr const char* UpdateLastPlayerPosObjective = "UpdateLastPlayerPosObjective";
} // namespace msg

// Tags (one per scene object).
namespace tag {
inline constexpr const char* Player = "Player";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* AIPlayer = "AIPlayer";
inline constexpr const char* AINeutral = "AINeutral";
inline constexpr const char* Vehicle = "Vehicle";
inline constexpr const char* Vehicles = "Vehicles";
inline constexpr const char* Destroyable = "Destroyable";
inline constexpr const char* Pickup = "Pickup";
inline constexpr const char* Noise = "Noise";
inline constexpr const char* Usable = "Usable";
inline constexpr const char* EnvZone = "EnvZone";
inline constexpr const char* Game = "Game";
inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* Bullets = "Bullets";
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* Canvas = "Canvas";
inline constexpr const char* Joystick = "Joystick";
} // namespace tag

// Physics layers by name; their indices are given by content/project.json.
namespace layer {
inline constexpr const char* Default = "Default";
inline constexpr const char* Character = "Character";             // enemy and neutral characters
inline constexpr const char* PlayerCharacter = "PlayerCharacter"; // players and friendly AI
inline constexpr const char* DeadCharacter = "DeadCharacter";     // ragdolls
inline constexpr const char* Weapon = "Weapon";                   // dropped weapons of ragdolls
inline constexpr const char* Vehicles = "Vehicles";
inline constexpr const char* Objects = "Objects"; // destroyable props
inline constexpr const char* Blood = "Blood";     // blood decals
inline constexpr const char* Floor = "Floor";     // ground for the multiplayer camera's walls
} // namespace layer

// Two parties are enemies when their team numbers differ. An attacker of one's own team is
// recorded as the complement -team-1, which never equals the team itself; "NewFrag" uses the
// same complement to take a frag away.
constexpr int teamComplement(int team) {
    return ~team;
}
constexpr bool areEnemies(int teamA, int teamB) {
    return teamA != teamB;
}

} // namespace kx
