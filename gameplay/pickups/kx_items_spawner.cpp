/*
 * Places random pickups at random spawn points, one at a time. onStart prepares a base and a
 * hidden effect at each existing point, then update counts the wait down and calls SpawnItem,
 * which picks, places, records and sets up the copy. spawnedItem holds the wait back while a
 * pickup is out, and the timer is refilled only by a successful spawn, so a failed one is tried
 * again on the next frame unless spawnOnce is set.
 */
#include "gameplay/pickups/kx_items_spawner.h"

#include "engine/render/particle_system.h"
#include "engine/scene/world.h"
#include "gameplay/pickups/kx_pickup_object.h"

namespace kx {

using namespace engine;

void KxItemsSpawner::describe(TypeBuilder<KxItemsSpawner>& t) {
    using S = KxItemsSpawner;
    t.field("items", &S::items);
    t.field("spawnPositions", &S::spawnPositions);
    t.field("spawnedItem", &S::spawnedItem);
    t.field("settings", &S::settings);
    t.field("weaponNames", &S::weaponNames);
    t.field("spawnOnce", &S::spawnOnce);
    t.field("timeAfterRespawn", &S::timeAfterRespawn, atLeast(0));
    t.field("timer", &S::timer);
    t.field("baseMesh", &S::baseMesh);
    t.field("spawnVFX", &S::spawnVFX);
    t.field("actualSpawnVFX", &S::actualSpawnVFX);
}

// ---- set-up and frame ------------------------------------------------------------------------

// The bases and effects come first, so a spawn-once pickup already has its effect to play.
void KxItemsSpawner::onStart() {
    // A full wait comes before the first pickup too, except with spawnOnce, which places its
    // pickup right below and makes update return at once from then on.
    timer = timeAfterRespawn;
    createBasesAndEffects();
    if (spawnOnce) SpawnItem();
}

void KxItemsSpawner::createBasesAndEffects() {
    // The effects are made in the same loop as the bases, so without a base template no effect is
    // created either.
    if (!baseMesh) return;
    // Kept parallel to spawnPositions: a missing point leaves an empty entry, so the index
    // SpawnItem draws fits both lists.
    actualSpawnVFX.assign(spawnPositions.size(), ObjectRef());
    for (size_t i = 0; i < spawnPositions.size(); ++i) {
        SceneObject* point = spawnPositions[i].get();
        if (!point) continue;
        InstantiateOptions options;
        options.parent = point;
        options.position = point->node().position();
        options.rotation = point->node().rotation();
        // The pose is taken from the point in world space, so it has to be kept as such under the
        // new parent. The effect below reuses these options with only the position raised.
        options.keepWorldPose = true;
        world().instantiate(baseMesh, options);
        if (!spawnVFX) continue;
        options.position = point->node().position() + kSpawnVFXLift;
        if (SceneObject* effect = world().instantiate(spawnVFX, options)) {
            effect->setActive(false);
            actualSpawnVFX[i] = effect->ref();
        }
    }
}

// The wait runs only while no pickup of this spawner lies in the level.
void KxItemsSpawner::update() {
    if (spawnOnce || spawnedItem) return;
    // The spawn needs a value below 0, not 0 itself: with a wait of 2 and frames of 0.5, four
    // frames reach 0 and the fifth gives -0.5 and spawns. Once below 0 the timer stops falling
    // while retries go on.
    if (timer >= 0.0f) timer -= time().deltaTime;
    if (timer < 0.0f) SpawnItem();
}

// ---- spawning --------------------------------------------------------------------------------

void KxItemsSpawner::SpawnItem() {
    if (items.empty()) {
        // Retries come every frame while the list is empty, so the flag keeps the log to one
        // warning.
        if (!warnedNoItems_) log().warning("KxItemsSpawner " + object().name() + " has no items to place");
        warnedNoItems_ = true;
        return;
    }
    const int point = random().index(static_cast<int>(spawnPositions.size()));
    const TemplateRef& item = items[random().index(static_cast<int>(items.size()))];
    // An empty entry leaves the timer as it is, so a repeating spawner draws a new point and item
    // on the next frame.
    if (!item) return;
    const Pose pose = spawnPose(point);
    InstantiateOptions options;
    options.parent = &object();
    options.position = pose.position;
    options.rotation = pose.rotation;
    options.keepWorldPose = true;
    SceneObject* copy = world().instantiate(item, options);
    if (!copy) return;
    // Played only once the copy exists, so a failed spawn shows no effect.
    if (spawnVFX) PlayVFX(point);
    spawnedItem = copy->ref();
    timer = timeAfterRespawn;
    initializeItem(*copy);
}

// A spawn point that is gone places the pickup at the spawner, as having none does.
Pose KxItemsSpawner::spawnPose(int point) const {
    // Also false for an empty list when the index is 0, which sends the pickup to the spawner's
    // own pose.
    const bool listed = point < static_cast<int>(spawnPositions.size());
    const SceneObject* at = listed ? spawnPositions[point].get() : nullptr;
    const Node& place = at ? at->node() : node();
    return {place.position(), place.rotation()};
}

void KxItemsSpawner::initializeItem(SceneObject& item) const {
    KxPickupObject* pickup = item.getComponent<KxPickupObject>();
    // Without settings the copy keeps what its template holds and Initialize is not called here; a
    // copy without a KxPickupObject is left alone.
    if (!settings || !pickup) return;
    pickup->ColorSetup = settings;
    pickup->weaponNames = weaponNames;
    // Called after both assignments, so that it can work from the spawner's values.
    pickup->Initialize();
}

// Only spawn points that were given an effect play one.
void KxItemsSpawner::PlayVFX(int i) {
    const bool listed = i >= 0 && i < static_cast<int>(actualSpawnVFX.size());
    SceneObject* effect = listed ? actualSpawnVFX[i].get() : nullptr;
    if (!effect) return;
    effect->setActive(true);
    if (ParticleSystem* particles = effect->getComponentInChildren<ParticleSystem>(true)) {
        // The effect object stays active after its first use, so a later spawn at the same point
        // clears leftover particles and plays from the beginning.
        particles->stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
        particles->play();
    }
}

} // namespace kx
