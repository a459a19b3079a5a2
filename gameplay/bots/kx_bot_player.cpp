#include "gameplay/bots/kx_bot_player.h"

#include "engine/scene/world.h"
#include "gameplay/bots/kx_bot_ground.h"

#include <algorithm>
#include <cmath>

namespace kx {

using namespace engine;

namespace {

// Enemies in view closer than this are fought, metres (the character turns to enemies within 15).
constexpr float kEngageRange = 14.0f;
// Hidden enemies closer than this are hunted before the objective, metres.
constexpr float kHuntRange = 20.0f;
// Fire when the character faces the target within this angle, degrees.
constexpr float kFireCone = 20.0f;
// Below this health a health pack is fetched first, fraction of full health.
constexpr float kHurt = 0.5f;
// Pickups this close on the way are taken, metres; this close, Use takes them.
constexpr float kDetourReach = 5.0f;
constexpr float kUseReach = 1.2f;
constexpr double kUseInterval = 1.0; // seconds between two presses of Use
// Grenades: at a target this far away with at least kGroupSize enemies within kGroupRadius.
constexpr float kThrowMin = 5.0f;
constexpr float kThrowMax = 12.0f;
constexpr float kGroupRadius = 3.5f;
constexpr int kGroupSize = 2;
constexpr double kThrowInterval = 4.0;
// A blade strikes within this reach, metres.
constexpr float kMeleeReach = 1.6f;
// Seconds between weapon changes while no enemy is near: after an empty gun (the other may have
// rounds), and with a blade in hand, to try the guns again (a pickup may have filled one).
constexpr double kEmptyGunChange = 1.0;
constexpr double kBladeChange = 5.0;
constexpr float kBladeChangeCalm = 10.0f; // no enemy this close, metres
// Seconds a game-over screen or a versus match's end shows before Start is pressed.
constexpr double kRestartDelay = 2.0;
// Seconds a bot lies dead (or gone) in a versus match before Start brings it back.
constexpr double kRespawnDelay = 1.0;
// Fire at a thing to destroy when the character faces it within this angle, degrees: a prop
// is not turned to by the character as an enemy is, and a wide cone misses it.
constexpr float kPropFireCone = 6.0f;
// Stick pushes: a walk, and the push past the pad's dead zone that turns the character toward a
// target it does not turn to by itself (a versus opponent, a prop); toward an enemy the stick is
// let go, and the character turns to it.
constexpr float kWalkPush = 1.0f;
constexpr float kTurnPush = 0.35f;

const Vec3* nearest(const std::vector<Vec3>& places, Vec3 from) {
    const Vec3* best = nullptr;
    for (const Vec3& place : places) {
        if (!best || groundDistance(place, from) < groundDistance(*best, from)) best = &place;
    }
    return best;
}

const KxBotSight::Pickup* nearestPickup(const KxBotSight& sight, bool healing) {
    const KxBotSight::Pickup* best = nullptr;
    for (const KxBotSight::Pickup& pickup : sight.pickups) {
        if (healing && !pickup.heals) continue;
        if (!best ||
            groundDistance(pickup.position, sight.position) < groundDistance(best->position, sight.position))
            best = &pickup;
    }
    return best;
}

} // namespace

void KxBotPlayer::play(World& world, std::vector<InputEvent>& out) {
    pad_.send(decide(world, KxBotSight::of(world, playerNumber_)), out);
}

// The stick position that walks the character along `direction` on the ground: the controller
// turns the stick by the camera's yaw, so the bot turns the other way.
Vec2 KxBotPlayer::stickToward(Vec3 direction, float cameraYaw, float push) const {
    const Vec3 onScreen = fromEuler(0.0f, -cameraYaw, 0.0f) * direction;
    return Vec2(onScreen.x, onScreen.z) * push;
}

bool KxBotPlayer::pressStartAfter(bool waiting, double delay, double now) {
    if (!waiting) {
        waitingSince_ = -1.0;
        return false;
    }
    if (waitingSince_ < 0.0) waitingSince_ = now;
    return now - waitingSince_ >= delay;
}

KxBotHands KxBotPlayer::decide(World& world, const KxBotSight& sight) {
    KxBotHands hands;
    const double now = world.time().time;
    if (sight.gameOverShown || sight.matchOver) {
        hands.start = pressStartAfter(true, kRestartDelay, now);
        return hands;
    }
    hands.start = pressStartAfter(sight.versus && (sight.dead || !sight.present), kRespawnDelay, now);
    if (!sight.present || sight.dead || sight.levelComplete) return hands;
    changeWeapon(sight, now, hands);

    const auto target =
        std::find_if(sight.enemies.begin(), sight.enemies.end(),
                     [](const KxBotSight::Enemy& e) { return e.inView && e.distance < kEngageRange; });
    if (target != sight.enemies.end()) {
        fight(sight, *target, now, hands);
        return hands;
    }
    if (sight.target && sight.targetInView && groundDistance(*sight.target, sight.position) < kEngageRange &&
        !sight.melee && !sight.outOfAmmo()) {
        shoot(sight, *sight.target, hands);
        return hands;
    }
    if (sight.clipSize > 0 && !sight.reloading && sight.clip * 2 < sight.clipSize) hands.reload = true;
    if (std::optional<Vec3> to = destination(sight)) {
        if (std::optional<Vec3> heading = route_.heading(world, sight.position, *to))
            hands.leftStick = stickToward(*heading, sight.cameraYaw, kWalkPush);
    }
    const KxBotSight::Pickup* pickup = nearestPickup(sight, false);
    const Vec3* console = nearest(sight.doorConsoles, sight.position);
    const bool atUsable = (pickup && groundDistance(pickup->position, sight.position) < kUseReach) ||
                          (console && groundDistance(*console, sight.position) < kUseReach);
    if (atUsable && now - lastUse_ >= kUseInterval) {
        hands.use = true;
        lastUse_ = now;
    }
    return hands;
}

void KxBotPlayer::changeWeapon(const KxBotSight& sight, double now, KxBotHands& hands) {
    const bool calm = sight.enemies.empty() || sight.enemies.front().distance > kBladeChangeCalm;
    if (!calm) return;
    const double wait = sight.outOfAmmo() ? kEmptyGunChange : sight.melee ? kBladeChange : -1.0;
    if (wait < 0.0 || now - lastWeaponChange_ < wait) return;
    hands.changeWeapon = true;
    lastWeaponChange_ = now;
}

// With a blade in hand or an empty gun the bot closes in and strikes. A gun turns to the target, then fires
// crouched; an empty clip is reloaded and a group gets a grenade.
void KxBotPlayer::fight(const KxBotSight& sight, const KxBotSight::Enemy& target, double now,
                        KxBotHands& hands) {
    const Vec3 toward = groundDirection(sight.position, target.position);
    const bool aimed = faces(sight, toward, kFireCone);
    if (sight.melee || sight.outOfAmmo()) {
        const bool strike = aimed && target.distance < kMeleeReach;
        (sight.melee ? hands.fire : hands.strike) = strike;
        if (!strike) hands.leftStick = stickToward(toward, sight.cameraYaw, kWalkPush);
        return;
    }
    if (!aimed && target.player) hands.leftStick = stickToward(toward, sight.cameraYaw, kTurnPush);
    if (sight.clipSize > 0 && sight.clip == 0) {
        hands.reload = !sight.reloading;
        return;
    }
    const long grouped =
        std::count_if(sight.enemies.begin(), sight.enemies.end(), [&](const KxBotSight::Enemy& e) {
            return distance(e.position, target.position) < kGroupRadius;
        });
    if (aimed && sight.grenades > 0 && grouped >= kGroupSize && target.distance >= kThrowMin &&
        target.distance <= kThrowMax && now - lastThrow_ >= kThrowInterval) {
        hands.throwGrenade = true;
        lastThrow_ = now;
        return;
    }
    hands.fire = aimed;
    hands.crouch = aimed;
}

bool KxBotPlayer::faces(const KxBotSight& sight, Vec3 toward, float cone) {
    Vec3 facing = sight.facing;
    facing.y = 0.0f;
    return dot(normalizeOrZero(facing), toward) >= std::cos(toRadians(cone));
}

// A thing to destroy: turned to, then fired at until it falls; an empty clip is reloaded.
void KxBotPlayer::shoot(const KxBotSight& sight, Vec3 target, KxBotHands& hands) const {
    const Vec3 toward = groundDirection(sight.position, target);
    const bool aimed = faces(sight, toward, kPropFireCone);
    if (!aimed) hands.leftStick = stickToward(toward, sight.cameraYaw, kTurnPush);
    if (sight.clipSize > 0 && sight.clip == 0) {
        hands.reload = !sight.reloading;
        return;
    }
    hands.fire = aimed;
}

// Hurt: the nearest health pack; out of rounds: the nearest pickup. Otherwise a near hidden enemy, a pickup
// close by, a console that opens the way to the goal, the objective's target or the end zone, and with none
// of these the nearest enemy anywhere.
std::optional<Vec3> KxBotPlayer::destination(const KxBotSight& sight) const {
    if (sight.healthFraction < kHurt) {
        if (const KxBotSight::Pickup* pack = nearestPickup(sight, true)) return pack->position;
    }
    if (sight.outOfAmmo() || sight.melee) {
        if (const KxBotSight::Pickup* pickup = nearestPickup(sight, false)) return pickup->position;
    }
    if (!sight.enemies.empty() && sight.enemies.front().distance < kHuntRange)
        return sight.enemies.front().position;
    if (const KxBotSight::Pickup* pickup = nearestPickup(sight, false);
        pickup && groundDistance(pickup->position, sight.position) < kDetourReach)
        return pickup->position;
    if (const Vec3* console = nearest(sight.doorConsoles, sight.position)) return *console;
    if (sight.goal) return sight.goal;
    if (!sight.enemies.empty()) return sight.enemies.front().position;
    return std::nullopt;
}

} // namespace kx
