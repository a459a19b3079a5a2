#pragma once

// Places a random pickup from `items` at a random spawn point (its own place when it has none),
// as its own child so that the pickup's upward messages pass through it, and places the next one
// timeAfterRespawn seconds after the last was taken. With spawnOnce it places one at start and
// never again. Each spawn point can carry a copy of baseMesh and, then, a spawn effect that plays
// where a pickup appears; the bases and effects exist before the first pickup is placed.
//
// A spawner without items places nothing and says so once in the log.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "gameplay/game/kx_player_settings.h"

#include <string>
#include <vector>

namespace kx {

class KxItemsSpawner : public engine::Reflect<KxItemsSpawner, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxItemsSpawner";
    static void describe(engine::TypeBuilder<KxItemsSpawner>& t);

    static inline const engine::Vec3 kSpawnVFXLift{0.0f, 1.0f, 0.0f}; // metres above the spawn point

    std::vector<engine::TemplateRef> items;        // pickup templates, each with a KxPickupObject
    std::vector<engine::ObjectRef> spawnPositions; // spawn points; empty: the spawner's own place
    engine::ObjectRef spawnedItem;                 // the pickup placed and not yet taken
    engine::AssetRef<KxPlayerSettings> settings;   // handed to each placed pickup (by the director)
    std::vector<std::string> weaponNames;          // handed to each placed pickup (by the director)
    bool spawnOnce = false;
    float timeAfterRespawn = 10.0f; // seconds from a take (or the level start) to the next pickup
    float timer = 0.0f;             // seconds left of the wait
    engine::TemplateRef baseMesh;   // placed under every spawn point
    engine::TemplateRef spawnVFX;   // played at a spawn point when a pickup appears there
    std::vector<engine::ObjectRef> actualSpawnVFX; // the effect of each spawn point, when it has one

    void SpawnItem();
    void PlayVFX(int i);

    void onStart() override;
    void update() override;

private:
    void createBasesAndEffects();
    engine::Pose spawnPose(int point) const;
    void initializeItem(engine::SceneObject& item) const;

    bool warnedNoItems_ = false; // the empty item list was reported
};

} // namespace kx
