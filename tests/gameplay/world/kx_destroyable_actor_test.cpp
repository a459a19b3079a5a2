// Destroyable props in a physics world, hit by real projectiles, blasts, beams and blows: damage,
// flash, temperature, destruction with its effect, shake and chain blast, the shipped prop
// templates, a destroy objective counting them, and refused content.

#include "engine/anim/animator.h"
#include "engine/content/content_store.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/objectives/objectives_level.h"
#include "gameplay/weapons/weapon_fixture.h"
#include "gameplay/world/destroyed_counter.h"
#include "gameplay/world/kx_destroyable_actor.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxBullet;
using kx::KxDestroyableActor;
using kx::KxWeapon;
using test::DestroyedCounter;

namespace {

constexpr int kHit = 30; // the damage of every hit in these tests

class DestroyableTest : public ::testing::Test, public test::WeaponFixture {
protected:
    // A 1 m box prop centred on `position` under a counter of its reports, made from a test
    // template with `fields` over the prop's defaults (Health 100, no blast unless asked).
    KxDestroyableActor& prop(const std::string& name, Vec3 position, const nlohmann::json& fields = {}) {
        nlohmann::json component = {{"type", "KxDestroyableActor"}, {"RadialDamage", false}};
        component.update(fields);
        const nlohmann::json root = {
            {"name", name},
            {"tag", "Destroyable"},
            {"layer", "Objects"},
            {"components", {component, {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}},
            {"children",
             {{{"name", "Mesh"},
               {"components",
                {{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", "materials/prop.json"}}}}}}}};
        const TemplateRef source =
            w().content().loadTemplateFromJson("test/" + name + ".json", {{"version", 1}, {"root", root}});
        EXPECT_TRUE(source) << (w().content().lastError() ? w().content().lastError()->message() : "");
        return place(source, position);
    }

    KxDestroyableActor& shipped(const char* path, Vec3 position) {
        const TemplateRef source = w().content().loadTemplate(path);
        EXPECT_TRUE(source) << path;
        return place(source, position);
    }

    KxDestroyableActor& place(const TemplateRef& source, Vec3 position) {
        if (!counter_) counter_ = world.object("Keeper").addComponent<DestroyedCounter>();
        InstantiateOptions options;
        options.parent = &counter_->object();
        options.position = position;
        SceneObject* copy = w().instantiate(source, options);
        return *copy->getComponent<KxDestroyableActor>();
    }

    int reported() const { return counter_ ? counter_->count : 0; }

    // A float of the prop's mesh material; -1 when the material lacks it.
    static float meshFloat(const KxDestroyableActor& prop, const char* property) {
        const auto* mesh = prop.object().getComponentInChildren<Renderer>(true);
        if (!mesh || !mesh->drawnMaterial().hasFloat(property)) return -1.0f;
        return mesh->drawnMaterial().getFloat(property);
    }

    // Steps frames of `frameSeconds` until `done` holds, at most `frames` of them; whether it came true.
    bool stepUntil(const std::function<bool()>& done, int frames = 60, float frameSeconds = 0.02f) {
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) return true;
            world.step(1, frameSeconds);
        }
        return done();
    }

    // Frames of 1/64 s add up to whole seconds exactly, so once-a-second ticks fall on known frames.
    static constexpr float kExactFrame = 1.0f / 64.0f;
    static int exactFrames(float seconds) { return static_cast<int>(seconds * 64.0f); }

    SceneObject& playerCamera() {
        InstantiateOptions options;
        options.name = KxDestroyableActor::kPlayerCameraName;
        return *w().instantiate(w().content().loadTemplate("templates/cameras/top_down_camera.json"),
                                options);
    }

private:
    DestroyedCounter* counter_ = nullptr;
};

// ---- hit kinds -----------------------------------------------------------------------------------

enum class Hit { Shot, Rocket, Grenade, Beam, Blow, AIBlow, Trap, SameTeamShot, ShotWithoutBlood };

struct HitCase {
    Hit hit;
    const char* name;
    int lost;     // health taken from a prop of 100
    bool flashes; // a direct hit starts the flash
};

const HitCase kHitCases[] = {
    {Hit::Shot, "shot", kHit, true},
    {Hit::Rocket, "rocket blast", kHit, true},
    {Hit::Grenade, "grenade blast", kHit, true},
    {Hit::Beam, "laser beam", kHit, true},
    {Hit::Blow, "machete blow", kHit, true},
    {Hit::AIBlow, "AI machete blow", kHit, true},
    {Hit::Trap, "trap damage", kHit, false},
    {Hit::SameTeamShot, "shot of the prop's team", 0, false},
    {Hit::ShotWithoutBlood, "shot without blood damage", 0, false},
};

class DestroyableHits : public DestroyableTest {
protected:
    // Delivers the hit to a prop in the lane at `x` (ranged hits come from z = 0 along +z).
    void deliver(Hit hit, float x, KxDestroyableActor& target) {
        const Vec3 from(x, 1.0f, 0.0f);
        const Vec3 at = target.node().position();
        const int propTeam = target.team;
        switch (hit) {
        case Hit::Shot:
            launch(projectileTemplate("Shot"), from, at, 0, 0.5f, kHit);
            break;
        case Hit::SameTeamShot:
            launch(projectileTemplate("Shot"), from, at, propTeam, 0.5f, kHit);
            break;
        case Hit::ShotWithoutBlood:
            launch(projectileTemplate("Clean", {{"generatesBloodDamage", false}}), from, at, 0, 0.5f, kHit);
            break;
        case Hit::Rocket:
            launch(projectileTemplate("Rocket", {{"RadialDamage", true}, {"DamageRadius", 3}}), from, at, 0,
                   0.5f, kHit);
            break;
        case Hit::Grenade: {
            KxBullet& grenade =
                launch(projectileTemplate("Grenade", {{"isGrenade", true}, {"UsePhysicsToTranslate", true}}),
                       at - Vec3(0.0f, 0.0f, 1.5f), at, 0, 0.5f, kHit);
            grenade.explodeTimer = 0.05f;
            break;
        }
        case Hit::Beam: {
            KxWeapon& laser = weapon([&](KxWeapon& w) {
                w.Type = KxWeapon::WT::Laser;
                w.laserBeamPrefab = beamTemplate();
                w.BulletDamage = kHit;
            });
            laser.object().node().parentObject()->node().setPosition(Vec3(x, 0.0f, 0.0f));
            laser.ShootTarget->node().setPosition(at);
            laser.Shoot();
            break;
        }
        case Hit::Blow:
        case Hit::AIBlow: {
            KxWeapon& machete = weapon([&](KxWeapon& w) {
                w.Type = KxWeapon::WT::Melee;
                w.MeleeRadius = 2.0f;
                w.meleeDamage = kHit;
                w.playerAnimator = world.object("Owner model").addComponent<Animator>();
            });
            machete.object().node().parentObject()->node().setPosition(Vec3(x, 0.0f, 0.0f));
            machete.playerAnimator->node().setPosition(Vec3(x, 0.0f, 0.0f));
            if (hit == Hit::Blow) {
                machete.AttackMelee(false);
            } else {
                machete.AIAttackMelee(Vec3(x, 0.0f, at.z), &target.object(), false);
            }
            break;
        }
        case Hit::Trap:
            w().send(target.object(), kx::msg::ApplyDamagePassive, kHit);
            break;
        }
    }
};

// Every hit kind takes its damage from a prop of 100 and destroys a prop of exactly that much.
TEST_F(DestroyableHits, EachHitKindDamagesAndDestroys) {
    float x = 0.0f;
    for (const HitCase& c : kHitCases) {
        for (const int health : {100, kHit}) {
            SCOPED_TRACE(testing::Message() << c.name << ", health " << health);
            x += 30.0f;
            const bool melee = c.hit == Hit::Blow || c.hit == Hit::AIBlow;
            KxDestroyableActor& target = prop("Prop" + std::to_string(static_cast<int>(x)),
                                              Vec3(x, 1.0f, melee ? 1.2f : 4.0f), {{"Health", health}});
            world.step(); // set-up
            const int reportsBefore = reported();
            Ref<KxDestroyableActor> handle = &target;
            deliver(c.hit, x, target);
            stepUntil([&] { return !handle || handle->ActualHealth != health; });
            world.step(); // the flash shows in the frame after the hit
            if (c.lost >= health) {
                EXPECT_FALSE(handle) << "gone at the end of the frame";
                EXPECT_EQ(reported() - reportsBefore, 1);
                continue;
            }
            ASSERT_TRUE(handle);
            EXPECT_EQ(health - handle->ActualHealth, c.lost);
            EXPECT_EQ(handle->Damaged, c.flashes);
            if (c.flashes) {
                EXPECT_GT(meshFloat(*handle, "_DamageFX"), 0.0f);
                EXPECT_LT(meshFloat(*handle, "_DamageFX"), 1.0f);
            }
            EXPECT_EQ(reported(), reportsBefore);
        }
    }
}

// A prop that is not Destroyable refuses direct hits but not traps or its own temperature.
TEST_F(DestroyableHits, WhenNotDestroyableOnlyPassiveAndTemperatureDamageCount) {
    KxDestroyableActor& target = prop("Sturdy", Vec3(0.0f, 1.0f, 4.0f), {{"Destroyable", false}});
    world.step();
    deliver(Hit::Shot, 0.0f, target);
    world.step(15);
    EXPECT_EQ(target.ActualHealth, 100);
    EXPECT_FALSE(target.Damaged);
    deliver(Hit::Trap, 0.0f, target);
    EXPECT_EQ(target.ActualHealth, 100 - kHit);
    EXPECT_FALSE(target.Damaged);
    Ref<KxDestroyableActor> handle = &target;
    target.ApplyTempMod(0.5f);
    world.step(exactFrames(14.0f) - 1, kExactFrame); // 70 left: 14 hits of 5, one a second
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->ActualHealth, 5);
    world.step(1, kExactFrame);
    EXPECT_FALSE(handle) << "burnt down";
}

// ---- temperature ---------------------------------------------------------------------------------

// Burning and freezing hurt once a second until the prop is gone; a shot's temperature change
// arrives with its damage.
TEST_F(DestroyableTest, TemperatureHitsOncePerSecondUntilDestroyed) {
    struct Case {
        const char* name;
        int shotDamage;
        float shotTemperature; // the shot's change; 0: no shot, the prop starts at `temperature`
        float temperature;
        float seconds; // until destroyed
    } cases[] = {
        {"hit for 60 then burning", 60, 0.5f, 1.0f, 8.0f},
        {"burning from the start", 0, 0.0f, 1.5f, 20.0f},
        {"frozen by a shot", 0, -0.5f, 1.0f, 20.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 30.0f;
        KxDestroyableActor& target = prop(std::string("Warm") + std::to_string(static_cast<int>(x)),
                                          Vec3(x, 1.0f, 4.0f), {{"temperature", c.temperature}});
        Ref<KxDestroyableActor> handle = &target;
        // A prop burning from the start counts its set-up frame; a shot's heat counts from the
        // frame after the hit.
        if (c.shotTemperature != 0.0f) {
            world.step(1, kExactFrame);
            launch(projectileTemplate("Thermal", {{"temperatureMod", c.shotTemperature}}),
                   Vec3(x, 1.0f, 0.0f), target.node().position(), 0, 0.5f, c.shotDamage);
            ASSERT_TRUE(stepUntil([&] { return handle->temperature != 1.0f; }, 60, kExactFrame));
            EXPECT_EQ(handle->ActualHealth, 100 - c.shotDamage);
        }
        world.step(exactFrames(c.seconds) - 1, kExactFrame);
        ASSERT_TRUE(handle) << "still standing one frame before";
        EXPECT_EQ(handle->ActualHealth, 5);
        world.step(1, kExactFrame);
        EXPECT_FALSE(handle);
    }
}

TEST_F(DestroyableTest, TemperatureShowsItsEffectAndMaterialMixAndStaysClamped) {
    KxDestroyableActor& target = prop("Thermo", Vec3(0.0f, 1.0f, 0.0f),
                                      {{"Health", 100000},
                                       {"frozenVFX", "templates/effects/frozen.json"},
                                       {"burningVFX", "templates/effects/burning.json"}});
    world.step();
    ASSERT_TRUE(target.actualFrozenVFX);
    ASSERT_TRUE(target.actualBurningVFX);
    EXPECT_EQ(target.actualBurningVFX->node().parentObject(), &target.object());
    struct Case {
        float change;
        float temperature, frozenMix, burningMix;
        bool frozenShown, burningShown;
    } cases[] = {
        {0.0f, 1.0f, 0.0f, 0.0f, false, false}, {0.6f, 1.6f, 0.0f, 0.6f, false, true},
        {5.0f, 2.0f, 0.0f, 1.0f, false, true},  {-1.4f, 0.6f, 0.4f, 0.0f, true, false},
        {-5.0f, 0.0f, 1.0f, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        target.ApplyTempMod(c.change);
        world.step();
        EXPECT_FLOAT_EQ(target.temperature, c.temperature);
        EXPECT_NEAR(meshFloat(target, "_FrozenMix"), c.frozenMix, 1e-6f);
        EXPECT_NEAR(meshFloat(target, "_BurningMix"), c.burningMix, 1e-6f);
        EXPECT_EQ(target.actualFrozenVFX->activeSelf(), c.frozenShown);
        EXPECT_EQ(target.actualBurningVFX->activeSelf(), c.burningShown);
    }
}

// ---- destruction ---------------------------------------------------------------------------------

TEST_F(DestroyableTest, DestructionShowsItsEffectShakesTheCameraAndReportsOnce) {
    SceneObject& camera = playerCamera();
    marker("Debris"); // the effect template, before the prop refers to it
    KxDestroyableActor& target = prop("Boxed", Vec3(2.0f, 1.0f, 4.0f),
                                      {{"Health", 10},
                                       {"DestroyFX", "test/Debris.json"},
                                       {"DestroyFXOffset", {0, 0.5, 0}},
                                       {"shakeFactor", 7}});
    world.step();
    ASSERT_TRUE(target.playerCamera);
    Ref<KxDestroyableActor> handle = &target;
    target.ApplyDamage(10);
    target.ApplyDamage(10); // a second hit in the same frame destroys nothing more
    target.ApplyDamagePassive(10);
    EXPECT_TRUE(target.Destroyed);
    EXPECT_EQ(reported(), 1);
    SceneObject* debris = w().find("Debris");
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(debris->node().position(), Vec3(2.0f, 1.5f, 4.0f));
    EXPECT_EQ(debris->node().rotation(), kIdentity);
    auto* shaker = camera.getComponent<kx::KxTopDownCamera>();
    EXPECT_TRUE(shaker->isExpShaking);
    EXPECT_FLOAT_EQ(shaker->shakeExpFactor, 7.0f);
    EXPECT_FLOAT_EQ(shaker->shakeExpTimer, 1.0f);
    world.step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(rootsNamed("Debris"), 1);
}

// A player placed after the prop makes its camera rig after the prop's set-up: the blast still
// shakes it.
TEST_F(DestroyableTest, ACameraMadeAfterTheSetUpIsShakenToo) {
    KxDestroyableActor& target = prop("Early", Vec3(0.0f), {{"Health", 10}, {"shakeFactor", 5}});
    world.step();
    ASSERT_FALSE(target.playerCamera);
    auto* shaker = playerCamera().getComponent<kx::KxTopDownCamera>();
    target.ApplyDamage(10);
    EXPECT_TRUE(shaker->isExpShaking);
    EXPECT_FLOAT_EQ(shaker->shakeExpFactor, 5.0f);
}

// A barrel's blast reaches players and enemies of any team and the props near it, whose own
// blast follows in the same frame; allies' models, the far and what lies outside are spared.
TEST_F(DestroyableTest, ABarrelBlastHurtsEveryoneNearAndSetsOffItsNeighbours) {
    KxDestroyableActor& first = shipped("templates/props/explosive_barrel.json", Vec3(0.0f, 0.0f, 4.0f));
    KxDestroyableActor& second = shipped("templates/props/explosive_barrel.json", Vec3(2.5f, 0.0f, 4.0f));
    KxDestroyableActor& crate = shipped("templates/props/wooden_crate.json", Vec3(-1.0f, 0.0f, 6.0f));
    struct Victim {
        const char* name;
        KxActor::CHT type;
        int team;
        Vec3 at;
        int lost; // 60 per blast that reaches it
    } victims[] = {
        {"PlayerOfThePropsTeam", KxActor::CHT::player, 3, Vec3(-2.0f, 0.0f, 4.0f), 60},
        {"EnemyNearTheSecond", KxActor::CHT::enemy, 1, Vec3(5.0f, 0.0f, 4.0f), 60},
        {"EnemyBetween", KxActor::CHT::enemy, 0, Vec3(1.25f, 0.0f, 2.5f), 120},
        {"Ally", KxActor::CHT::friendlyAI, 0, Vec3(0.0f, 0.0f, 6.0f), 0},
        {"FarEnemy", KxActor::CHT::enemy, 1, Vec3(9.0f, 0.0f, 4.0f), 0},
    };
    std::vector<KxActor*> actors;
    for (const Victim& v : victims)
        actors.push_back(&character(v.name, v.type, v.team, v.at));
    world.step();
    const Ref<KxDestroyableActor> handles[] = {&first, &second, &crate};
    launch(projectileTemplate("Shot"), Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, 0.5f, 4.0f), 0, 0.5f, kHit);
    ASSERT_TRUE(stepUntil([&] { return !handles[0]; }));
    EXPECT_FALSE(handles[1]) << "the neighbour went off in the same frame";
    EXPECT_FALSE(handles[2]) << "the crate broke";
    EXPECT_EQ(reported(), 3);
    EXPECT_EQ(rootsNamed("Explosion"), 2);
    EXPECT_EQ(rootsNamed("CrateDebris"), 1);
    for (size_t i = 0; i < actors.size(); ++i) {
        SCOPED_TRACE(victims[i].name);
        EXPECT_EQ(lost(*actors[i]), victims[i].lost);
    }
}

// Each barrel of a closed ring sets off the next, whose blast reaches back to the one before:
// every barrel blows up exactly once and the chain ends.
TEST_F(DestroyableTest, ARingOfBarrelsBlowsEachUpOnceAndTheChainEnds) {
    constexpr int kBarrels = 8;
    constexpr float kRadius = 3.0f; // neighbours 2.3 m apart, within the 3 m blast
    std::vector<Ref<KxDestroyableActor>> ring;
    for (int i = 0; i < kBarrels; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kBarrels;
        ring.emplace_back(&shipped("templates/props/explosive_barrel.json",
                                   Vec3(kRadius * std::cos(a), 0.0f, 10.0f + kRadius * std::sin(a))));
    }
    world.step();
    ring.front()->ApplyDamage(ring.front()->Health);
    world.step();
    for (const Ref<KxDestroyableActor>& barrel : ring)
        EXPECT_FALSE(barrel);
    EXPECT_EQ(reported(), kBarrels) << "one report per barrel";
    EXPECT_EQ(rootsNamed("Explosion"), kBarrels) << "one blast per barrel";
}

// A prop made in code with no health shows an empty bar when hit instead of dividing by zero;
// a prop beaten below zero shows an empty bar, not a reversed one.
TEST_F(DestroyableTest, TheHealthBarIsEmptyWithNoHealthOrBelowZero) {
    for (const int health : {0, 20}) {
        SCOPED_TRACE(health);
        KxDestroyableActor& target = shipped("templates/props/generator.json", Vec3(health, 0.0f, 20.0f));
        world.step();
        target.Destroyable = true;
        target.RadialDamage = false;
        target.Health = health;
        target.ActualHealth = health;
        const Node& bar = target.HealthBar->node();
        target.ApplyDamage(50);
        EXPECT_EQ(bar.localScale().x, 0.0f);
        EXPECT_TRUE(target.Destroyed);
    }
}

// An exploding prop leaves the physics world at once, so that no blast finds it again; one
// without a blast keeps its collider to the end of the frame and harms nothing around.
TEST_F(DestroyableTest, OnlyAnExplodingPropLeavesPhysicsAtOnceAndHarmsItsSurroundings) {
    struct Case {
        const char* path;
        bool explodes;
    } cases[] = {{"templates/props/explosive_barrel.json", true},
                 {"templates/props/wooden_crate.json", false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        x += 30.0f;
        kx::KxCharacter& enemy = character("Enemy" + std::to_string(static_cast<int>(x)), KxActor::CHT::enemy,
                                           1, Vec3(x + 1.0f, 0.0f, 4.0f));
        KxDestroyableActor& target = shipped(c.path, Vec3(x, 0.0f, 4.0f));
        KxDestroyableActor& neighbour =
            shipped("templates/props/wooden_crate.json", Vec3(x - 1.0f, 0.0f, 4.0f));
        world.step();
        Ref<KxDestroyableActor> neighbourHandle = &neighbour;
        const int blast = target.Damage;
        target.ApplyDamage(target.Health);
        EXPECT_TRUE(target.Destroyed);
        EXPECT_EQ(target.getComponent<Collider>() == nullptr, c.explodes);
        const Vec3 middle = target.node().position() + Vec3(0.0f, 0.5f, 0.0f);
        EXPECT_EQ(w().system<PhysicsWorld>().overlapSphere(middle, 0.1f).empty(), c.explodes);
        world.step();
        EXPECT_EQ(lost(enemy), c.explodes ? blast : 0);
        EXPECT_EQ(!neighbourHandle, c.explodes) << "the neighbour crate";
    }
}

// ---- shipped templates -----------------------------------------------------------------------------

// A player's shots fly level at the height of his rifle's muzzle, about 1.3 m: the low props must
// stand tall enough to be hit by them.
TEST_F(DestroyableTest, ShippedLowPropsAreHitByALevelShotAtChestHeight) {
    constexpr float kShotHeight = 1.3f;
    float x = 0.0f;
    for (const char* path : {"templates/props/explosive_barrel.json", "templates/props/wooden_crate.json"}) {
        SCOPED_TRACE(path);
        x += 30.0f;
        KxDestroyableActor& target = shipped(path, Vec3(x, 0.0f, 4.0f));
        target.RadialDamage = false;
        world.step();
        launch(projectileTemplate("Shot"), Vec3(x, kShotHeight, 0.0f), Vec3(x, kShotHeight, 4.0f), 0, 0.5f,
               1);
        ASSERT_TRUE(stepUntil([&] { return target.ActualHealth < target.Health; }));
    }
}

TEST_F(DestroyableTest, ShippedPropsAreDestroyablePropsOnTheObjectsLayer) {
    struct Case {
        const char* path;
        int health;
        bool destroyable, explodes, healthBar;
    } cases[] = {
        {"templates/props/explosive_barrel.json", 30, true, true, false},
        {"templates/props/wooden_crate.json", 40, true, false, false},
        {"templates/props/generator.json", 150, false, true, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        x += 30.0f;
        KxDestroyableActor& target = shipped(c.path, Vec3(x, 0.0f, 0.0f));
        world.step();
        EXPECT_TRUE(target.object().compareTag(kx::tag::Destroyable));
        EXPECT_EQ(target.object().layer(), w().layers().indexOf(kx::layer::Objects));
        EXPECT_EQ(target.ActualHealth, c.health);
        EXPECT_EQ(target.Destroyable, c.destroyable);
        EXPECT_EQ(target.RadialDamage, c.explodes);
        EXPECT_TRUE(target.DestroyFX);
        EXPECT_TRUE(target.actualBurningVFX && target.actualFrozenVFX);
        EXPECT_EQ(meshFloat(target, "_DamageFX"), 0.0f) << "its mesh carries the flash";
        SceneObject* bar = target.HealthBar.get();
        EXPECT_EQ(bar != nullptr, c.healthBar);
        if (!bar) continue;
        ASSERT_TRUE(target.HealthBarParent);
        EXPECT_TRUE(target.HealthBarParent->activeSelf());
        EXPECT_EQ(bar->getComponent<Renderer>()->drawnMaterial().color(), target.HealthBarColor);
        target.Destroyable = true;
        target.ApplyDamage(50);
        EXPECT_NEAR(bar->node().localScale().x, 100.0f / 150.0f, 1e-6f);
        EXPECT_FLOAT_EQ(bar->node().localScale().y, 0.6f);
        target.ApplyDamagePassive(50);
        EXPECT_NEAR(bar->node().localScale().x, 100.0f / 150.0f, 1e-6f) << "passive damage leaves the bar";
        target.ActivateHealthBar(false);
        EXPECT_FALSE(target.HealthBarParent->activeSelf());
    }
}

TEST_F(DestroyableTest, AHiddenBarDirectlyUnderThePropLeavesThePropActive) {
    const TemplateRef source = w().content().loadTemplateFromJson(
        "test/barred.json",
        nlohmann::json::parse(R"({"version": 1, "root": {"name": "Barred", "tag": "Destroyable",
            "components": [{"type": "KxDestroyableActor", "HealthBar": "@bar"}],
            "children": [{"name": "Bar", "id": "bar"}]}})"));
    ASSERT_TRUE(source);
    KxDestroyableActor& target = place(source, Vec3(0.0f));
    world.step();
    EXPECT_TRUE(target.object().activeSelf());
    EXPECT_FALSE(target.HealthBar->activeSelf());
    EXPECT_EQ(target.HealthBarParent, target.objectRef());
}

// ---- bad content -----------------------------------------------------------------------------------

TEST(DestroyableContent, ABadFieldIsRefusedNamingFileFieldAndReason) {
    struct Case {
        const char* fields;
        const char* path;
        const char* reason;
    } cases[] = {
        {R"("Health": 0)", "root.components[0].Health", "expected at least 1, got 0"},
        {R"("DamageRadius": -2)", "root.components[0].DamageRadius", "expected at least 0, got -2"},
        {R"("team": "red")", "root.components[0].team", "expected an integer, got a string"},
        {R"("DestroyFX": "templates/props/none.json")", "root.components[0].DestroyFX",
         "templates/props/none.json: file not found"},
        {R"("Explodes": true)", "root.components[0].Explodes", "unknown field of KxDestroyableActor"},
    };
    test::TestWorld world;
    registerGameplayTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const nlohmann::json prop = nlohmann::json::parse(
            std::string(
                R"({"version": 1, "root": {"name": "Prop", "components": [{"type": "KxDestroyableActor", )") +
            c.fields + "}]}}");
        EXPECT_FALSE(world->content().loadTemplateFromJson("test/prop.json", prop));
        const std::optional<ContentError>& error = world->content().lastError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->file, "test/prop.json");
        EXPECT_EQ(error->path, c.path);
        EXPECT_EQ(error->reason, c.reason);
    }
}

// ---- destroy objective -----------------------------------------------------------------------------

// The generators refuse direct hits until their objective runs; destroyed by rockets, each is
// counted once and the second ends the objective.
using DestroyObjective = test::ObjectivesLevel;

TEST_F(DestroyObjective, ADestroyObjectiveCountsItsGeneratorsBlownUpByRockets) {
    const auto generator = [](const std::string& id, const std::string& at) {
        return R"({"template": "templates/props/generator.json", "name": ")" + id + R"(", "id": ")" + id +
               R"(", "position": )" + at + "},";
    };
    startLevel(generator("Gen1", "[4, 0, 10]") + generator("Gen2", "[-4, 0, 10]") +
                   test::objectiveObject(
                       "Obj", R"("ObjectiveType": "Destroy", "detroyableTargets": ["@Gen1", "@Gen2"])") +
                   ",",
               kManager);
    Ref<KxDestroyableActor> first = named("Gen1")->getComponent<KxDestroyableActor>();
    Ref<KxDestroyableActor> second = named("Gen2")->getComponent<KxDestroyableActor>();
    EXPECT_FALSE(first->Destroyable);
    const TemplateRef rocket = world->content().loadTemplate("templates/effects/rocket.json");
    ASSERT_TRUE(rocket);
    const auto fireAt = [&](const KxDestroyableActor& target, int damage) {
        InstantiateOptions options;
        options.position = target.node().position() + Vec3(0.0f, 0.6f, -1.5f);
        options.rotation = kIdentity; // +z, toward the target
        auto* bullet = world->instantiate(rocket, options)->getComponent<KxBullet>();
        bullet->usePooling = false;
        bullet->BulletSpeed = 0.5f;
        bullet->Damage = damage;
        step(6);
    };
    fireAt(*first, 30); // before the objective's pause is over
    EXPECT_EQ(first->ActualHealth, first->Health) << "not a target yet";

    waitForObjective();
    kx::KxObjective& objective = this->objective("Obj");
    ASSERT_TRUE(objective.objectiveActive);
    EXPECT_TRUE(first->Destroyable && second->Destroyable);
    EXPECT_EQ(first->node().parentObject(), &objective.object());
    fireAt(*first, 1000);
    EXPECT_EQ(objective.actualActorsDestroyed, 1);
    EXPECT_TRUE(objective.objectiveActive);
    fireAt(*second, 1000);
    EXPECT_EQ(objective.actualActorsDestroyed, 2);
    EXPECT_FALSE(objective.objectiveActive);
    EXPECT_FALSE(first || second);
    EXPECT_TRUE(manager().AllObjectivesClear());
}

} // namespace
