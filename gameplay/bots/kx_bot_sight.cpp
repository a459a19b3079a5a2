/*
 * Builds one snapshot of the level for a bot by reading live scene objects. KxBotSight::of() looks
 * up the game setup first, then the player's controller, and fills in the bot's own state, its
 * weapon, foes and pickups before the goal and the door consoles. The later steps depend on the
 * earlier ones: visibility and goal choice measure from the position already stored in the
 * snapshot, and the console search needs the goal. Each helper leaves the defaults standing when
 * the object it looks for is absent.
 */
#include "gameplay/bots/kx_bot_sight.h"

#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/objectives/kx_end_level_zone.h"
#include "gameplay/objectives/kx_objective.h"
#include "gameplay/objectives/kx_objectives_manager.h"
#include "gameplay/pickups/kx_pickup_health.h"
#include "gameplay/pickups/kx_pickup_object.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_destroyable_actor.h"
#include "gameplay/world/kx_door_manager.h"
#include "gameplay/world/kx_usable_device.h"

#include <algorithm>
#include <cmath>

namespace kx {

using namespace engine;

namespace {

// Eye and chest height above the feet, metres: low cover does not hide what stands behind it.
constexpr float kEyeHeight = 1.3f;
// A wall closer than the target by more than this hides it, metres.
constexpr float kHiddenMargin = 0.5f;

KxGameSetup* directorOf(World& world) {
    SceneObject* game = world.findWithTag(tag::Game);
    return game ? game->getComponent<KxGameSetup>() : nullptr;
}

// A controller whose character or model is not set is passed over even if its number matches,
// which is what lets of() dereference both without a check.
KxCharacterController* controllerOf(World& world, int playerNumber) {
    for (KxCharacterController* controller : world.findComponents<KxCharacterController>()) {
        if (controller->playerNmb == playerNumber && controller->character && controller->model())
            return controller;
    }
    return nullptr;
}

// An object without a character counts as alive for as long as it is active in the hierarchy.
bool alive(const SceneObject& model) {
    const KxCharacter* character = KxActorUtils::characterOf(model);
    return model.activeInHierarchy() && !(character && character->isDead);
}

// Casts a ray between the two points, both raised by 1.3 m, against the Default layer only. The
// hit has to fall more than half a metre short of the target: with the target 10 m away, a hit at
// 9.4 m hides it and one at 9.7 m does not, so geometry touching the target is not taken for a
// wall. Without a physics system nothing counts as hidden.
bool hidden(World& world, Vec3 from, Vec3 to) {
    const auto* physics = world.findSystem<PhysicsWorld>();
    if (!physics) return false;
    from.y += kEyeHeight;
    to.y += kEyeHeight;
    const float reach = distance(from, to);
    const LayerMask walls = LayerMask::of(world.layers().indexOf(layer::Default));
    const std::optional<RayHit> hit = physics->raycast(Ray{from, normalizeOrZero(to - from)}, reach, walls);
    return hit && hit->distance < reach - kHiddenMargin;
}

// The characters the bot fights: the level's enemies and, in the versus modes, the other players
// (every one in deathmatch, the other team's in team deathmatch).
bool versusMode(const KxGameSetup* game) {
    return game && (game->mode == KxGameSetup::GameMode::DeathMatch ||
                    game->mode == KxGameSetup::GameMode::TeamDeathMatch);
}

// Tagged enemies are included in every mode; players are added only in the versus modes. The bot's
// own character is recognised by address, and tagged players without a character are left out.
// Dead ones are still in the list, and of() filters them.
std::vector<SceneObject*> foes(World& world, const KxGameSetup* game, const KxCharacter& self) {
    std::vector<SceneObject*> found = world.findAllWithTag(tag::Enemy);
    if (!versusMode(game)) return found;
    for (SceneObject* other : world.findAllWithTag(tag::Player)) {
        const KxCharacter* character = KxActorUtils::characterOf(*other);
        if (!character || character == &self) continue;
        if (game->mode == KxGameSetup::GameMode::TeamDeathMatch && character->team == self.team) continue;
        found.push_back(other);
    }
    return found;
}

std::optional<Vec3> positionOf(const ObjectRef& object) {
    const SceneObject* found = object.get();
    if (!found) return std::nullopt;
    return found->node().position();
}

// Where the running objective asks the player to go; for a fight, where its enemies come from.
std::optional<Vec3> objectiveTarget(const KxObjective& objective, Vec3 from) {
    using Kind = KxObjective::objectives;
    switch (objective.ObjectiveType) {
    case Kind::Reach:
        return positionOf(objective.reachTarget);
    case Kind::Wait:
        return positionOf(objective.resistZone);
    case Kind::Kill:
        // The first spawner that is set wins, in list order and regardless of distance.
        for (const Ref<KxEnemySpawner>& spawner : objective.enemySpawners) {
            if (spawner) return spawner->object().node().position();
        }
        return std::nullopt;
    case Kind::Destroy:
        // Takes the first target still standing in list order, so the goal moves to the next entry
        // once one is destroyed or deactivated. A target without a destroyable component counts as
        // standing while it is active.
        for (const ObjectRef& target : objective.detroyableTargets) {
            const SceneObject* standing = target.get();
            const auto* destroyable = standing ? standing->getComponent<KxDestroyableActor>() : nullptr;
            if (standing && standing->activeInHierarchy() && !(destroyable && destroyable->Destroyed))
                return standing->node().position();
        }
        return std::nullopt;
    case Kind::Collect: {
        std::optional<Vec3> nearest;
        for (const Ref<KxPickupObject>& pickup : objective.pickupableObjects) {
            if (!pickup || pickup->taken() || !pickup->object().activeInHierarchy()) continue;
            const Vec3 at = pickup->object().node().position();
            // Straight-line distance decides, not walking distance, and on a tie the earlier
            // pickup stays.
            if (!nearest || distance(at, from) < distance(*nearest, from)) nearest = at;
        }
        return nearest;
    }
    }
    return std::nullopt;
}

const KxObjective* runningObjective(const KxGameSetup* game) {
    const auto* manager = game ? game->object().getComponent<KxObjectivesManager>() : nullptr;
    if (!manager || manager->allObjectivesClear) return nullptr;
    // The starting objective acts as a lower bound: with actualObjective 0 and startingObjective 2
    // the index is 2, and from 3 on the actual one leads. The range check below covers an empty
    // list and negative values.
    const int index = std::max(manager->actualObjective, manager->startingObjective);
    if (index < 0 || index >= static_cast<int>(manager->Objectives.size())) return nullptr;
    return manager->Objectives[index].get();
}

// The running objective's target, or with every objective done the end zone; a destroy
// objective's target is also the bot's to shoot.
void readGoal(World& world, const KxGameSetup* game, KxBotSight& sight) {
    // A running objective that yields no position leaves the goal empty; the end zone is used only
    // when no objective is running.
    if (const KxObjective* objective = runningObjective(game)) {
        sight.goal = objectiveTarget(*objective, sight.position);
        if (objective->ObjectiveType == KxObjective::objectives::Destroy && sight.goal) {
            sight.target = sight.goal;
            sight.targetInView = !hidden(world, sight.position, *sight.goal);
        }
        return;
    }
    // The loop returns in its first pass, so the first zone found is the goal.
    for (KxEndLevelZone* zone : world.findComponents<KxEndLevelZone>()) {
        sight.goal = zone->object().node().position();
        return;
    }
}

// A full key opens every colour, and a device that asks for no key passes whatever is held.
bool holdsKeyFor(const KxCharacterInventory& inventory, KxUsableDevice::Key key) {
    using Key = KxUsableDevice::Key;
    if (key == Key::None || inventory.FullKeys > 0) return true;
    return (key == Key::Blue && inventory.BlueKeys > 0) || (key == Key::Yellow && inventory.YellowKeys > 0) ||
           (key == Key::Red && inventory.RedKeys > 0);
}

// Only a partial path counts as unreachable. Any other status, or a level without a navigation
// system, gives false and so keeps the consoles out of the snapshot.
bool goalUnreachable(World& world, Vec3 from, Vec3 goal) {
    auto* navigation = world.findSystem<NavigationSystem>();
    return navigation && navigation->calculatePath(from, goal).status == NavPathStatus::Partial;
}

// The free consoles whose use would unlock a locked door, when the way to the goal is shut.
void readDoorConsoles(World& world, const KxCharacterInventory* inventory, KxBotSight& sight) {
    std::vector<Vec3> consoles;
    for (const KxUsableDevice* device : world.findComponents<KxUsableDevice>()) {
        if (!device->IsEnabled || device->InUse || !device->object().activeInHierarchy()) continue;
        const SceneObject* target = device->AffectedTarget.get();
        const auto* door = target ? target->getComponent<KxDoorManager>() : nullptr;
        if (!door || door->IsActive) continue;
        // Without an inventory no console is listed, not even one that needs no key.
        if (inventory && holdsKeyFor(*inventory, device->KeyType))
            consoles.push_back(device->object().node().position());
    }
    // The path query comes last, so it runs only when there is a usable console and a goal to
    // test.
    if (consoles.empty() || !sight.goal || !goalUnreachable(world, sight.position, *sight.goal)) return;
    sight.doorConsoles = std::move(consoles);
}

// Yaw is measured from +Z toward +X: a forward of (0, 0, 1) gives 0 and (1, 0, 0) gives 90. A
// camera looking straight up or down has no direction on the ground, so it reports 0.
float cameraYawOf(const KxCharacterController& controller) {
    const SceneObject* camera = controller.m_Cam.get();
    if (!camera) return 0.0f;
    const Vec3 forward = camera->node().forward();
    if (std::abs(forward.x) < kNormalizeEpsilon && std::abs(forward.z) < kNormalizeEpsilon) return 0.0f;
    return toDegrees(std::atan2(forward.x, forward.z));
}

// A melee weapon returns before the clip fields are written. Their zeros remain, and clipSize 0
// keeps outOfAmmo() false for it.
void readWeapon(const KxCharacterInventory& inventory, KxBotSight& sight) {
    sight.grenades = inventory.grenadesCount;
    const KxWeapon* weapon = inventory.activeSlotWeapon();
    if (!weapon) return;
    sight.melee = weapon->Type == KxWeapon::WT::Melee;
    if (sight.melee) return;
    sight.clip = weapon->ActualBullets;
    sight.clipSize = weapon->Bullets;
    // The -1 is passed on as it is, because outOfAmmo() tests for exactly 0 spare clips and must
    // not fire for an unlimited supply.
    sight.spareClips = weapon->Clips == -1 ? -1 : weapon->ActualClips;
    sight.reloading = weapon->Reloading;
}

} // namespace

// Game state is filled in before the controller lookup, so a bot without a character still learns
// that the match is over or a game-over screen is up. In that case present stays false and the
// other fields keep their defaults.
KxBotSight KxBotSight::of(World& world, int playerNumber) {
    KxBotSight sight;
    KxGameSetup* game = directorOf(world);
    if (game) {
        sight.levelComplete = game->stage == KxGameSetup::GameStage::levelComplete;
        sight.versus = versusMode(game);
        sight.matchOver = sight.versus && game->stage == KxGameSetup::GameStage::EndedMatch;
        const SceneObject* screen = game->actualGameOverUI.get();
        sight.gameOverShown = screen && screen->activeInHierarchy();
    }
    KxCharacterController* controller = controllerOf(world, playerNumber);
    if (!controller) return sight;
    const KxCharacter& self = *controller->character;
    const SceneObject& model = *controller->model();
    sight.present = true;
    sight.dead = self.isDead;
    sight.position = model.node().position();
    sight.facing = model.node().forward();
    // The cast keeps the fraction: 50 of 200 gives 0.25. A maximum of zero or below gives 0
    // instead of dividing.
    sight.healthFraction = self.Health > 0 ? static_cast<float>(self.ActualHealth) / self.Health : 0.0f;
    sight.cameraYaw = cameraYawOf(*controller);
    const KxCharacterInventory* inventory = controller->characterInventory.get();
    if (inventory) readWeapon(*inventory, sight);
    for (SceneObject* foe : foes(world, game, self)) {
        if (!alive(*foe)) continue;
        const Vec3 at = foe->node().position();
        sight.enemies.push_back({at, distance(at, sight.position), !hidden(world, sight.position, at),
                                 foe->compareTag(tag::Player)});
    }
    // Foes at equal distance keep the order they were found in, so the nearest entry does not
    // depend on how the sort treats ties.
    std::stable_sort(sight.enemies.begin(), sight.enemies.end(),
                     [](const Enemy& a, const Enemy& b) { return a.distance < b.distance; });
    for (KxPickupObject* pickup : world.findComponents<KxPickupObject>()) {
        if (pickup->taken()) continue;
        sight.pickups.push_back(
            {pickup->object().node().position(), dynamic_cast<KxPickupHealth*>(pickup) != nullptr});
    }
    // The goal must be read before the consoles, which are kept only if that goal cannot be
    // reached.
    readGoal(world, game, sight);
    readDoorConsoles(world, inventory, sight);
    return sight;
}

} // namespace kx
