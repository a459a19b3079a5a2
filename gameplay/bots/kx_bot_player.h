#pragma once

// One bot at the controls of one player. Each frame it looks at the world (KxBotSight) and
// decides what its hands do on the pad: walk the navigation mesh toward the nearest enemy, the
// running objective's target or the end zone; stop, turn to and fire at an enemy in view; crouch
// while it fires; reload an empty clip (and a half-empty one between fights); change weapon when
// the gun has no rounds left, and close in to strike with the blade when no gun has any; throw a grenade at a
// group; shoot down what the objective asks destroyed; press Use at a pickup it stands on, and at a console
// that unlocks a door its way needs; fetch a health pack when hurt, pickups when out of rounds; press Start
// a little after a game-over screen or a match's end shows, as a player who wants another go, and in a
// versus match soon after it died, to come back.

#include "gameplay/bots/kx_bot_pad.h"
#include "gameplay/bots/kx_bot_route.h"
#include "gameplay/bots/kx_bot_sight.h"

#include <optional>

namespace engine {
class World;
}

namespace kx {

class KxBotPlayer {
public:
    explicit KxBotPlayer(int playerNumber) : playerNumber_(playerNumber), pad_(playerNumber) {}

    int playerNumber() const { return playerNumber_; }
    // Appends this frame's pad events.
    void play(engine::World& world, std::vector<engine::InputEvent>& out);

private:
    KxBotHands decide(engine::World& world, const KxBotSight& sight);
    void changeWeapon(const KxBotSight& sight, double now, KxBotHands& hands);
    void fight(const KxBotSight& sight, const KxBotSight::Enemy& target, double now, KxBotHands& hands);
    void shoot(const KxBotSight& sight, engine::Vec3 target, KxBotHands& hands) const;
    static bool faces(const KxBotSight& sight, engine::Vec3 toward, float cone);
    // Whether Start is due: `waiting` has held for `delay` seconds (counted from its first frame).
    bool pressStartAfter(bool waiting, double delay, double now);
    std::optional<engine::Vec3> destination(const KxBotSight& sight) const;
    engine::Vec2 stickToward(engine::Vec3 direction, float cameraYaw, float push) const;

    int playerNumber_;
    KxBotPad pad_;
    KxBotRoute route_;
    double waitingSince_ = -1.0;
    double lastThrow_ = -1e9;
    double lastUse_ = -1e9;
    double lastWeaponChange_ = -1e9;
};

} // namespace kx
