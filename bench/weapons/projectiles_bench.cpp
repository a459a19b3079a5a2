// Cost of one frame with many projectiles in flight through a level of boxes and actors.

#include "engine/content/content_store.h"
#include "engine/engine_types.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/weapons/kx_bullet.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

using namespace engine;

// A 100 x 100 m arena: a grid of crates and 100 enemy characters, and `count` projectiles
// criss-crossing it in random directions with lifetimes long enough to stay in flight.
struct Arena {
    explicit Arena(int count) : world("", 7) {
        registerEngineTypes();
        registerGameplayTypes();
        world.layers().setName(8, "Character");
        world.layers().setName(9, "PlayerCharacter");
        for (int x = 0; x < 10; ++x) {
            for (int z = 0; z < 10; ++z) {
                SceneObject& crate = world.createObject("Crate");
                // Centres run from -45 to 45 in steps of 10 m, and a 2 m cube centred at y = 1 has
                // its underside at y = 0.
                crate.node().setPosition(Vec3(x * 10.0f - 45.0f, 1.0f, z * 10.0f - 45.0f));
                crate.addComponent<BoxCollider>()->size = Vec3(2.0f);
            }
        }
        // One template serves all the characters. Its box is 1.8 m high and centred at 0.9, so it
        // starts at the actor's feet.
        const TemplateRef model = world.content().loadTemplateFromJson(
            "bench/enemy.json",
            {{"version", 1},
             {"root",
              {{"name", "Enemy"},
               {"components",
                {{{"type", "KxActorUtils"}},
                 {{"type", "BoxCollider"}, {"size", {0.6, 1.8, 0.6}}, {"center", {0, 0.9, 0}}}}}}}});
        for (int i = 0; i < 100; ++i) {
            SceneObject& actor = world.createObject("Enemy actor");
            // Kept inactive until the fields, template and position are set, so that whatever runs
            // on activation sees the finished set-up.
            actor.setActive(false);
            auto* character = actor.addComponent<kx::KxCharacter>();
            character->type = kx::KxActor::CHT::enemy;
            character->team = 1;
            character->useHUD = false;
            character->canBeDamaged = false; // keeps the crowd alive for every iteration
            character->actorPrefab = {model};
            // Integer division picks the row and the remainder the column: actor 23 lands at x = 3
            // * 10 - 40 = -10, z = 2 * 10 - 40 = -20. The 5 m offset from the crate grid keeps
            // actors out of the crates.
            actor.node().setPosition(Vec3((i % 10) * 10.0f - 40.0f, 0.0f, (i / 10) * 10.0f - 40.0f));
            actor.setActive(true);
        }
        const TemplateRef shot = world.content().loadTemplateFromJson(
            "bench/shot.json",
            {{"version", 1},
             {"root",
              {{"name", "Shot"},
               {"tag", "Bullets"},
               {"components",
                {{{"type", "KxBullet"}, {"usePooling", true}, {"BulletSpeed", 0.3}, {"Damage", 5}},
                 {{"type", "SphereCollider"}, {"radius", 0.05}, {"isTrigger", true}}}}}}});
        Random& random = world.random();
        for (int i = 0; i < count; ++i) {
            InstantiateOptions options;
            // Start heights stay below the tops of both the crates (2 m) and the character boxes
            // (1.8 m), so shots can meet either. The rotation turns about the vertical axis only.
            options.position =
                Vec3(random.range(-50.0f, 50.0f), random.range(0.3f, 1.7f), random.range(-50.0f, 50.0f));
            options.rotation = fromEuler(0.0f, random.range(0.0f, 360.0f), 0.0f);
            SceneObject* projectile = world.instantiate(shot, options);
            auto* bullet = projectile->getComponent<kx::KxBullet>();
            // Differs from the characters' team 1.
            bullet->team = 0;
            bullet->timeToLive = 1e9f;
            bullets.push_back(bullet);
        }
        // One step here keeps first-step work out of the timed loop.
        world.step(0.02f);
    }

    // Projectiles that hit something are sent back to a random place, so the count in flight
    // stays constant over the run.
    void relaunchEnded() {
        Random& random = world.random();
        for (kx::KxBullet* bullet : bullets) {
            // An inactive object marks a projectile that has ended; active ones are left to fly
            // on.
            if (bullet->object().activeSelf()) continue;
            bullet->node().setPosition(Vec3(random.range(-50.0f, 50.0f), 1.0f, random.range(-50.0f, 50.0f)));
            // Position and bullet state are renewed while the object is still inactive, and
            // activation comes last, so it never goes live at the old spot.
            bullet->ResetPooling();
            bullet->object().setActive(true);
        }
    }

    World world;
    std::vector<kx::KxBullet*> bullets; // live for the arena's life: pooled, never destroyed
};

// Relaunching is timed along with the step, so each iteration includes a pass over all the
// bullets.
void BM_ProjectilesInFlight(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        arena.world.step(0.02f);
        arena.relaunchEnded();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The rate is projectile steps per second, and kInvert turns it into seconds per projectile
    // step: 1000 projectiles over 200 iterations in 0.4 s give 500,000 per second, hence 2
    // microseconds.
    state.counters["per_projectile_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The run with 0 projectiles gives the cost of the crates and characters alone, a baseline for the
// others.
BENCHMARK(BM_ProjectilesInFlight)
    ->Arg(0)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace
