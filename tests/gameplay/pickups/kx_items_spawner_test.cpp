#include "engine/render/particle_system.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/pickups/kx_items_spawner.h"
#include "gameplay/pickups/kx_pickup_grenades.h"
#include "pickup_fixture.h"

#include <algorithm>

using namespace engine;
using kx::KxCharacter;
using kx::KxItemsSpawner;
using kx::KxPickupObject;
using test::PickupScene;

namespace {

constexpr float kRespawn = 10.0f; // seconds

// A spawner of grenades on its own object at the origin, its spawn points given as positions,
// configured before its set-up runs; the player stands well away from every point.
struct SpawnerScene : PickupScene {
    KxItemsSpawner& spawner(const std::vector<Vec3>& points,
                            const std::function<void(KxItemsSpawner&)>& configure) {
        SceneObject& object = world.object("Spawner");
        object.setActive(false);
        auto* made = object.addComponent<KxItemsSpawner>();
        made->items = {world->content().loadTemplate("templates/pickups/grenades.json")};
        for (const Vec3& at : points) {
            SceneObject& point = world.object("Point", &object);
            point.node().setPosition(at);
            made->spawnPositions.push_back(point.ref());
        }
        if (configure) configure(*made);
        object.setActive(true);
        return *made;
    }

    // The spawned pickup, taken by the player walking in and using the take input's path.
    void take(KxCharacter& player, KxItemsSpawner& from) {
        SceneObject* item = from.spawnedItem.get();
        ASSERT_NE(item, nullptr);
        walkTo(player, item->node().position());
        inventoryOf(player).PickupItem();
        world.step();
        walkTo(player, kPlayerStart);
        ASSERT_FALSE(from.spawnedItem);
    }

    static inline const Vec3 kPlayerStart{0.0f, 0.0f, -10.0f};
};

bool atOneOf(const SceneObject& item, const std::vector<Vec3>& points) {
    return std::any_of(points.begin(), points.end(),
                       [&](const Vec3& p) { return distance(item.node().position(), p) < 1e-4f; });
}

// The first pickup appears after the wait, at a spawn point, as the spawner's child; the next
// one the same wait after the first was taken.
TEST(ItemsSpawnerTest, PlacesAPickupAfterTheWaitAndAgainTheWaitAfterEachTake) {
    SpawnerScene s;
    const std::vector<Vec3> points{{4.0f, 0.0f, 0.0f}, {-4.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}};
    KxCharacter& player = s.standingPlayer("Player1", SpawnerScene::kPlayerStart);
    KxItemsSpawner& spawner = s.spawner(points, {});
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        s.world.run(kRespawn - 0.1f);
        EXPECT_FALSE(spawner.spawnedItem);
        s.world.run(0.2f);
        SceneObject* item = spawner.spawnedItem.get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->node().parentObject(), &spawner.object());
        EXPECT_TRUE(atOneOf(*item, points));
        EXPECT_EQ(item->tag(), kx::tag::Pickup);
        s.take(player, spawner);
    }
    EXPECT_EQ(PickupScene::inventoryOf(player).grenadesCount, PickupScene::inventoryOf(player).maxGrenades);
    EXPECT_EQ(s.world.log().warningCount(), 0);
}

// Spawn once: the pickup is there at start with its spawn effect playing (the bases and effects
// are made first), and nothing replaces it once taken.
TEST(ItemsSpawnerTest, SpawnOncePlacesOnePickupAtStartWithItsEffectAndNeverAnother) {
    SpawnerScene s;
    KxCharacter& player = s.standingPlayer("Player1", SpawnerScene::kPlayerStart);
    const Vec3 point{4.0f, 0.0f, 0.0f};
    KxItemsSpawner& spawner = s.spawner({point}, [&](KxItemsSpawner& sp) {
        sp.spawnOnce = true;
        sp.baseMesh = s.world->content().loadTemplate("templates/pickups/spawner_pad.json");
        sp.spawnVFX = s.world->content().loadTemplate("templates/pickups/spawn_glow.json");
    });
    s.world.step();
    ASSERT_TRUE(spawner.spawnedItem);
    ASSERT_EQ(spawner.actualSpawnVFX.size(), 1u);
    SceneObject* effect = spawner.actualSpawnVFX[0].get();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(effect->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_NEAR(distance(effect->node().position(), point + KxItemsSpawner::kSpawnVFXLift), 0.0f, 1e-4f);
    const SceneObject* pointObject = spawner.spawnPositions[0].get();
    EXPECT_EQ(pointObject->node().children().size(), 2u) << "the base and the effect";

    s.take(player, spawner);
    s.world.run(3.0f * kRespawn);
    EXPECT_FALSE(spawner.spawnedItem);
}

// The director hands the spawner its settings and weapon names; each placed pickup gets them
// and is initialised.
TEST(ItemsSpawnerTest, APlacedPickupGetsTheSettingsAndIsInitialised) {
    SpawnerScene s;
    kx::KxPlayerSettings& colours = s.settings(R"({"showPickupText": true})");
    KxItemsSpawner& spawner = s.spawner({{4.0f, 0.0f, 0.0f}}, [&](KxItemsSpawner& sp) {
        sp.spawnOnce = true;
        sp.settings = AssetRef<kx::KxPlayerSettings>(&colours);
        sp.weaponNames = {"Pistol", "Rifle"};
    });
    s.world.step();
    const auto* pickup = spawner.spawnedItem->getComponent<KxPickupObject>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->ColorSetup.get(), &colours);
    EXPECT_EQ(pickup->weaponNames, spawner.weaponNames);
    EXPECT_EQ(pickup->itemName, "Grenades x3");
    EXPECT_EQ(pickup->UseText->text, "Grenades x3");
}

// No spawn points: the spawner's own place. No items: nothing, said once. An effect without
// a base: none is made, and placing a pickup plays nothing.
TEST(ItemsSpawnerTest, GuardsNoSpawnPointsNoItemsAndAnEffectWithoutABase) {
    SpawnerScene s;
    const Vec3 own{2.0f, 0.0f, 6.0f};
    KxItemsSpawner& alone = s.spawner({}, [&](KxItemsSpawner& sp) {
        sp.node().setPosition(own);
        sp.spawnOnce = true;
        sp.spawnVFX = s.world->content().loadTemplate("templates/pickups/spawn_glow.json");
    });
    s.world.step();
    ASSERT_TRUE(alone.spawnedItem);
    EXPECT_NEAR(distance(alone.spawnedItem->node().position(), own), 0.0f, 1e-4f);
    EXPECT_TRUE(alone.actualSpawnVFX.empty());

    KxItemsSpawner& empty = s.spawner({{4.0f, 0.0f, 0.0f}}, [](KxItemsSpawner& sp) {
        sp.items.clear();
        sp.timeAfterRespawn = 0.5f;
    });
    s.world.run(2.0f);
    EXPECT_FALSE(empty.spawnedItem);
    EXPECT_EQ(s.world.log().warningCount(), 1);
    EXPECT_EQ(s.world.log().errorCount(), 0);
}

} // namespace
