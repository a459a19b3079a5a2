/*
 * Exercises the actor component: hits and death, teams, temperature with its material effects,
 * experience, stamina, noise, and the model it is given. Tests set an actor's fields in a callback
 * while it is being made, then call its methods or send it messages, and step the world where the
 * result comes from a frame update. Kill rewards go through a director object tagged "Game" whose
 * slots hold the players, so tests about them set that up before the hit. Two tests at the end
 * cover endlessly nested HUDs and the collision layers.
 */
#include "engine/content/content_store.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/actors/kx_actor.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/game/kx_game_setup.h"
#include "support/actor_fixture.h"
#include "support/content_folder.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;

namespace {

class KxActorTest : public ::testing::Test, public test::ActorFixture {
protected:
    // The callback runs before the actor takes its starting values: setting Health to 1000 there
    // also starts ActualHealth at 1000. The type is set first, so a callback may replace it.
    KxActor& plainActor(const std::function<void(KxActor&)>& configure = [](KxActor&) {}) {
        return makeActor<KxActor>("Actor", [&](KxActor& a) {
            a.type = KxActor::CHT::destroyable; // its own object is the model
            configure(a);
        });
    }
    // A mesh under the actor drawn with the shared character material, in the actor's list.
    Renderer& characterRenderer(KxActor& actor) {
        SceneObject& mesh = world.object("Mesh", &actor.object());
        auto* renderer = mesh.addComponent<MeshRenderer>();
        // The material comes from the content store, so actors set up this way draw with the same
        // one until an effect needs a copy.
        renderer->setSharedMaterial(world->content().asset<Material>("materials/character.json"));
        actor.MeshRenderers = {renderer};
        return *renderer;
    }
    // A director with a player in slot 1 whose experience can be watched.
    kx::KxCharacter& directorWithPlayer() {
        SceneObject& game = world.object("Game");
        auto* director = game.addComponent<kx::KxGameSetup>();
        game.setTag("Game");
        auto& player = makeActor<kx::KxCharacter>("Player1", [](kx::KxCharacter& c) { c.useHUD = false; });
        // Slot 1 is index 0: a hit that names player 1 as its source credits this character.
        director->playerCharacters[0] = &player;
        return player;
    }
};

struct DamageCase {
    const char* name;
    int health;
    int damage;
    // When false, the hit must leave no trace, and the test checks that instead of the two
    // outcomes below alone.
    bool canBeDamaged;
    bool expectDead;
    bool expectExplosive;
};

class KxActorDamageTest : public KxActorTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(KxActorDamageTest, ApplyDamageFollowsTheHitSequence) {
    const DamageCase& c = GetParam();
    kx::KxCharacter& player = directorWithPlayer();
    KxActor& actor = plainActor([&](KxActor& a) {
        a.Health = c.health;
        a.canBeDamaged = c.canBeDamaged;
        a.XPReward = 50;
        a.team = 1;
    });
    // The arguments tested here are the damage, the temperature change, the attacker's team (0),
    // the hit position and, last, the number of the attacking player (1).
    actor.ApplyDamage(c.damage, 0.25f, 0, Vec3(3, 5, 4), false, 0.0f, 1);

    EXPECT_EQ(actor.isDead, c.expectDead);
    EXPECT_EQ(actor.explosiveDeath, c.expectExplosive);
    // The hit is refused as a whole: besides health, the temperature keeps its resting value 1 and
    // the attacker's team 0 is not stored.
    if (!c.canBeDamaged) {
        EXPECT_EQ(actor.ActualHealth, c.health);
        EXPECT_FLOAT_EQ(actor.temperature, 1.0f);
        EXPECT_EQ(actor.enemyTeam, 1);
        return;
    }
    // Health is not clamped: 30 - 60 leaves -30.
    EXPECT_EQ(actor.ActualHealth, c.health - c.damage);
    EXPECT_EQ(actor.enemyTeam, 0);
    EXPECT_FLOAT_EQ(actor.temperature, 1.25f);
    EXPECT_EQ(actor.LastHitPos, Vec3(3, 0, 4)); // height stored as 0
    EXPECT_TRUE(actor.Damaged);
    // The player is recorded as killer only by a hit that kills, and the reward of 50 is paid
    // under the same condition.
    EXPECT_EQ(actor.killerPlayerNumber(), c.expectDead ? 1 : 0);
    EXPECT_EQ(player.experience(), c.expectDead ? 50 : 0);
}

// The first two rows differ only in damage: 60 against a health of 30 ends at -30 and explodes,
// while 40 ends at -10 and is a plain death.
INSTANTIATE_TEST_SUITE_P(Cases, KxActorDamageTest,
                         ::testing::Values(DamageCase{"ExplosiveDeath", 30, 60, true, true, true},
                                           DamageCase{"PlainDeath", 30, 40, true, true, false},
                                           DamageCase{"Survives", 100, 40, true, false, false},
                                           DamageCase{"CannotBeDamaged", 30, 60, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KxActorTest, HitAtZeroHealthStillMovesTemperatureAndHitPosition) {
    KxActor& actor = plainActor();
    // Setting health to zero does not kill by itself; the actor below is at zero but not dead, and
    // the hit neither lowers health further nor triggers the death.
    actor.SetHealth(0);
    actor.ApplyDamage(10, -0.5f, 2, Vec3(1, 2, 3), false, 0.0f, 1);
    EXPECT_EQ(actor.ActualHealth, 0);
    EXPECT_FALSE(actor.isDead);
    EXPECT_FLOAT_EQ(actor.temperature, 0.5f);
    EXPECT_EQ(actor.LastHitPos, Vec3(1, 0, 3));
}

TEST_F(KxActorTest, OwnTeamAttackerIsStoredAsTheComplement) {
    struct Case {
        // The complement of 3 is -4 and that of 0 is -1. Negation would not do, since team 0 would
        // stay 0 and look like a foreign attacker. Attacker 1 against team 3 is stored unchanged.
        int team, attacker, stored;
    } cases[] = {{3, 3, -4}, {0, 0, -1}, {3, 1, 1}};
    for (const Case& c : cases) {
        KxActor& actor = plainActor([&](KxActor& a) { a.team = c.team; });
        world->send(actor.object(), "PlayerTeam", c.attacker);
        EXPECT_EQ(actor.enemyTeam, c.stored) << "team " << c.team << " attacker " << c.attacker;
    }
}

TEST_F(KxActorTest, BulletPositionIsStoredAtHeightZero) {
    KxActor& actor = plainActor();
    world->send(actor.object(), "BulletPos", Vec3(2, 5, -1));
    EXPECT_EQ(actor.LastHitPos, Vec3(2, 0, -1));
}

TEST_F(KxActorTest, BurningTicksOncePerSecondAndFreezingClampsAtZero) {
    // Enough health that the burning below does not kill the actor.
    KxActor& actor = plainActor([](KxActor& a) { a.Health = 1000; });
    Renderer* renderer = &characterRenderer(actor);

    world->send(actor.object(), "ApplyTempMod", 0.5f);
    world->send(actor.object(), "ApplyTempMod", 0.5f);
    EXPECT_FLOAT_EQ(actor.temperature, 2.0f); // clamped at the threshold
    world.run(3.2f);                          // a tick about every second: the resetting frame adds no time
    // Three ticks of slightly more than a second fit into 3.2 s and a fourth does not, so the
    // count does not hang on a single frame.
    EXPECT_EQ(actor.ActualHealth, 1000 - 3 * actor.temperatureDamage);
    // The burning mix is the temperature above the resting value 1, so 2 gives the full effect;
    // the frozen mix is how far it lies below 1.
    EXPECT_FLOAT_EQ(renderer->material().getFloat("_BurningMix"), 1.0f);
    EXPECT_FLOAT_EQ(renderer->material().getFloat("_FrozenMix"), 0.0f);

    world->send(actor.object(), "ApplyTempMod", -5.0f);
    // The message changes the temperature, and the material follows with the next frame.
    world.step();
    EXPECT_FLOAT_EQ(actor.temperature, 0.0f);
    EXPECT_FLOAT_EQ(renderer->material().getFloat("_FrozenMix"), 1.0f);
    EXPECT_FLOAT_EQ(renderer->material().getFloat("_BurningMix"), 0.0f);
}

TEST_F(KxActorTest, MaterialIsCopiedOnlyOnceAnEffectShows) {
    KxActor& unaffected = plainActor([](KxActor& a) { a.Health = 1000; });
    // The control for the whole test: its actor is never affected, so this renderer must go on
    // showing the shared material's values.
    const Renderer& untouched = characterRenderer(unaffected);
    world.run(1.0f);
    EXPECT_FALSE(untouched.hasMaterialInstance());

    struct Case {
        const char* name;
        float temperatureMod;
        bool damaged;
        const char* property;
        float expected;
    };
    // From a resting temperature of 1, +0.5 gives a burning mix of 0.5 and -0.25 a frozen mix of
    // 0.25. The flash fades from frame to frame, so it is only checked to be above zero and its
    // last entry is not used.
    const Case cases[] = {{"burning", 0.5f, false, "_BurningMix", 0.5f},
                          {"freezing", -0.25f, false, "_FrozenMix", 0.25f},
                          {"damage flash", 0.0f, true, "_DamageFX", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxActor& actor = plainActor([](KxActor& a) { a.Health = 1000; });
        const Renderer& renderer = characterRenderer(actor);
        // One frame at rest first, so that the copy found later must come from the effect and not
        // from the actor's first update.
        world.step();
        ASSERT_FALSE(renderer.hasMaterialInstance());
        if (c.damaged)
            actor.ApplyDamage(1, 0.0f, 0, Vec3(0), false, 0.0f, 1);
        else
            world->send(actor.object(), "ApplyTempMod", c.temperatureMod);
        world.step();
        ASSERT_TRUE(renderer.hasMaterialInstance());
        const float shown = renderer.drawnMaterial().getFloat(c.property);
        if (c.damaged)
            EXPECT_GT(shown, 0.0f);
        else
            EXPECT_FLOAT_EQ(shown, c.expected);
        // The shared material stays as it was for every other actor.
        EXPECT_FLOAT_EQ(untouched.drawnMaterial().getFloat(c.property), 0.0f);
    }
}

TEST_F(KxActorTest, EffectThatEndsReturnsTheMaterialToItsRestingValue) {
    KxActor& actor = plainActor([](KxActor& a) { a.Health = 1000; });
    const Renderer& renderer = characterRenderer(actor);
    world->send(actor.object(), "ApplyTempMod", 0.5f);
    world.step();
    ASSERT_FLOAT_EQ(renderer.drawnMaterial().getFloat("_BurningMix"), 0.5f);
    // Back to the resting 1.0. The zero has to be written once more when the effect ends, or the
    // renderer would go on showing 0.5.
    world->send(actor.object(), "ApplyTempMod", -0.5f);
    world.step();
    EXPECT_FLOAT_EQ(renderer.drawnMaterial().getFloat("_BurningMix"), 0.0f);
}

TEST_F(KxActorTest, TemperatureDeathGrantsNoExperience) {
    kx::KxCharacter& player = directorWithPlayer();
    KxActor& actor = plainActor([](KxActor& a) { a.Health = 5; });
    actor.ApplyDamage(0, 1.0f, 0, Vec3(0), false, 0.0f, 1); // burning; the hit itself does no harm
    // Long enough for one burn tick, which takes at least the 5 health left. Player 1 caused the
    // burning, but the tick does the killing, so no reward is paid.
    world.run(1.2f);
    EXPECT_TRUE(actor.isDead);
    EXPECT_EQ(player.experience(), 0);
}

TEST_F(KxActorTest, ExperienceLevelsHealAndRoundHealthHalfToEven) {
    KxActor& actor = plainActor();
    SceneObject& hudObject = world.object("HUD");
    // Experience is shown on a HUD; without one AddXP logs an error, as the next test checks.
    actor.actualHUD = hudObject.addComponent<kx::KxActorHUD>();

    actor.AddXP(450);
    actor.AddXP(100);
    // 450 + 100 = 550 passes the 500 a level costs and leaves 50. Maximum health grows by a tenth,
    // 100 to 110, and current health is filled up to it.
    EXPECT_EQ(actor.experienceLevel(), 1);
    EXPECT_EQ(actor.experience(), 50);
    EXPECT_EQ(actor.Health, 110);
    EXPECT_EQ(actor.ActualHealth, 110);
    actor.AddXP(500);
    // The second level builds on the first, 110 x 1.1 = 121, and the damage factor compounds in
    // the same way.
    EXPECT_EQ(actor.Health, 121);
    EXPECT_FLOAT_EQ(actor.damageFactor(), 1.1f * 1.1f);

    KxActor& big = plainActor([](KxActor& a) { a.Health = 15; });
    big.actualHUD = hudObject.getComponent<kx::KxActorHUD>();
    big.AddXP(1200); // one level per call, the rest stays
    EXPECT_EQ(big.experienceLevel(), 1);
    EXPECT_EQ(big.experience(), 700);
    EXPECT_EQ(big.Health, 16); // 1.1 x 15 = 16.5 rounds to even
}

TEST_F(KxActorTest, ExperienceWithoutHUDLogsAndKeepsTheNumbers) {
    KxActor& actor = plainActor();
    actor.AddXP(100);
    // The missing HUD affects only the display; the points still count.
    EXPECT_EQ(actor.experience(), 100);
    EXPECT_EQ(world.log().count(LogLevel::Error, "no HUD"), 1);
}

TEST_F(KxActorTest, StaminaDrainsPausesAndRecovers) {
    KxActor& actor = plainActor();
    actor.UsingStamina = true;
    // A second of use empties the stamina and starts the pause that holds back recovery.
    world.run(1.0f);
    EXPECT_FLOAT_EQ(actor.ActualStamina, 0.0f);
    EXPECT_LT(actor.ActualStaminaRecover, actor.StaminaRecoverLimit); // the exhaustion pause runs
    actor.UsingStamina = false;
    world.run(0.4f); // still inside the 0.5 s pause
    EXPECT_FLOAT_EQ(actor.ActualStamina, 0.0f);
    // 0.7 s since use stopped, beyond the pause, so recovery has begun.
    world.run(0.3f);
    EXPECT_GT(actor.ActualStamina, 0.0f);
    world.run(3.0f);
    // Recovery stops at the maximum, however long it runs.
    EXPECT_FLOAT_EQ(actor.ActualStamina, actor.Stamina);
}

TEST_F(KxActorTest, LongFrameThatPushesStaminaBelowZeroExhausts) {
    KxActor& actor = plainActor();
    actor.UsingStamina = true;
    actor.ActualStamina = 0.3f;
    // One long frame drains more than the 0.3 left. Jumping past zero must count as exhaustion
    // just like landing on it: the value is clamped and the pause starts.
    world.step(1, 0.33f);
    EXPECT_FLOAT_EQ(actor.ActualStamina, 0.0f);
    EXPECT_FLOAT_EQ(actor.ActualStaminaRecover, 0.0f); // the pause started
}

TEST_F(KxActorTest, DamageFlashFadesAlsoWithoutRenderers) {
    KxActor& actor = plainActor();
    ASSERT_TRUE(actor.MeshRenderers.empty());
    actor.ApplyDamage(1, 0, 0, Vec3(0), false, 0, 0);
    EXPECT_FLOAT_EQ(actor.DamagedTimer, 1.0f);
    world.run(0.5f);
    // The flash falls below a hundredth within half a second, but the flag may still be set by
    // then.
    EXPECT_LT(actor.DamagedTimer, 0.01f);
    // Long enough for the timer to reach exactly zero and clear the flag. This must not depend on
    // having a renderer to draw the flash.
    world.run(20.0f);
    EXPECT_FALSE(actor.Damaged);
    EXPECT_FLOAT_EQ(actor.DamagedTimer, 0.0f);
}

TEST_F(KxActorTest, NoiseShrinksToZeroAndDrivesTheNoiseSphere) {
    KxActor& actor = makeActor<KxActor>("Ally", [](KxActor& a) { a.type = KxActor::CHT::friendlyAI; });
    ASSERT_TRUE(actor.NoiseTrigger);
    EXPECT_EQ(actor.NoiseTrigger->object().tag(), "Noise");
    EXPECT_EQ(actor.NoiseTrigger->object().name(), "Player Noise Trigger");
    actor.actualNoise = 1.0f;
    world.step(); // 0.02 s at 10 m/s
    // 1.0 - 10 x 0.02 = 0.8, and the sphere's radius takes the same value in the same frame.
    EXPECT_FLOAT_EQ(actor.actualNoise, 0.8f);
    EXPECT_FLOAT_EQ(actor.NoiseTrigger->radius, 0.8f);
    // Ten more steps would take away 2.0 from the 0.8 left, so the lower bound is reached.
    world.step(10);
    EXPECT_FLOAT_EQ(actor.actualNoise, 0.0f); // never below zero
    EXPECT_FLOAT_EQ(actor.NoiseTrigger->radius, 0.0f);
}

TEST_F(KxActorTest, VehicleHasNoNoiseSphereAndIsItsOwnModel) {
    KxActor& vehicle = makeActor<KxActor>("Hover", [](KxActor& a) { a.type = KxActor::CHT::vehicle; });
    EXPECT_FALSE(vehicle.NoiseTrigger);
    // A vehicle needs no template: its own object serves as the model, and the audio source is
    // found on it too.
    EXPECT_EQ(vehicle.model(), &vehicle.object());
    EXPECT_NE(vehicle.object().getComponent<AudioSource>(), nullptr);
}

TEST_F(KxActorTest, ScaleVariationLargerThanTheScaleNeverMirrorsOrFlattensTheModel) {
    // The template has a scale of its own, 2, so that the random factor has to be multiplied onto
    // it rather than replace it.
    TemplateRef model = world->content().loadTemplateFromJson(
        "test/scaled_model.json", nlohmann::json::parse(R"({"root": {"name": "Model", "scale": 2}})"));
    int floored = 0;
    for (int i = 0; i < 40; ++i) {
        KxActor& actor = makeActor<KxActor>("Scaled", [&](KxActor& a) {
            a.type = KxActor::CHT::enemy;
            a.actorPrefab = {model};
            a.scaleRandomVariation = 3.0f; // bounds of the clamp may cross
        });
        // Dividing by the template's scale leaves the random factor. Multiplying and dividing by 2
        // is exact in floating point, so the comparison with the minimum below can use equality.
        const float factor = actor.model()->node().localScale().x / 2.0f;
        EXPECT_TRUE(std::isfinite(factor));
        EXPECT_GE(factor, KxActor::kMinimumScale);
        // The variation of 3 allows a factor of up to 4; the small addition covers rounding.
        EXPECT_LE(factor, 1.0f + 3.0f + 1e-5f);
        if (factor == KxActor::kMinimumScale) ++floored;
    }
    EXPECT_GT(floored, 0); // the draws did cross the bounds, so the floor was exercised
}

struct ModelCase {
    const char* name;
    KxActor::CHT type;
    bool withNullEntry;        // the list holds one empty entry instead of being empty
    const char* expectedError; // nullptr: the actor is its own model and nothing is logged
};

class KxActorModelTest : public KxActorTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(KxActorModelTest, AMissingModelIsOneErrorNamingTheActor) {
    const ModelCase& c = GetParam();
    KxActor& actor = makeActor<KxActor>("Grunt", [&](KxActor& a) {
        a.type = c.type;
        // A list with one empty reference gets past the check for an empty list and reaches the
        // one for the chosen entry.
        if (c.withNullEntry) a.actorPrefab = {TemplateRef()};
    });
    if (!c.expectedError) {
        EXPECT_EQ(world.log().errorCount(), 0);
        EXPECT_EQ(actor.model(), &actor.object());
        return;
    }
    // Checked both as a total and by text, so a follow-up error caused by the missing model would
    // also fail the test.
    EXPECT_EQ(world.log().errorCount(), 1);
    EXPECT_EQ(world.log().count(LogLevel::Error, c.expectedError), 1);
    EXPECT_EQ(actor.model(), nullptr);
    // Without a model the actor still takes hits, dies and runs its frames.
    world.step(3);
    // One point more than its health, so the hit kills whatever the default health is. The frames
    // before and after run the updates with no model, both alive and dead.
    actor.ApplyDamage(actor.Health + 1, 0, 0, Vec3(0), false, 0, 1);
    world.step(3);
    EXPECT_TRUE(actor.isDead);
}

// Enemies, players and neutral characters need a model template, and each error names the actor
// and what is wrong with its list. Vehicles and destroyables fall back on their own object.
INSTANTIATE_TEST_SUITE_P(
    Cases, KxActorModelTest,
    ::testing::Values(ModelCase{"EnemyWithAnEmptyList", KxActor::CHT::enemy, false,
                                "Actor \"Grunt\" has an empty actorPrefab list"},
                      ModelCase{"PlayerWithAnEmptyList", KxActor::CHT::player, false,
                                "Actor \"Grunt\" has an empty actorPrefab list"},
                      ModelCase{"NeutralWithAnEmptyEntry", KxActor::CHT::neutralAI, true,
                                "Actor \"Grunt\" has no model template at index 0"},
                      ModelCase{"VehicleWithAnEmptyList", KxActor::CHT::vehicle, false, nullptr},
                      ModelCase{"DestroyableWithAnEmptyList", KxActor::CHT::destroyable, false, nullptr}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST_F(KxActorTest, ACharacterWithoutAModelLogsOnceAndSurvivesItsFramesAndDeath) {
    auto& character = makeActor<kx::KxCharacter>("Nobody", [](kx::KxCharacter& c) {
        c.type = KxActor::CHT::enemy;
        c.useHUD = false;
    });
    EXPECT_EQ(character.model(), nullptr);
    world.step(5);
    character.ApplyDamage(character.Health + 1, 0, 0, Vec3(0), false, 0, 1);
    world.step(5);
    EXPECT_TRUE(character.isDead);
    // Still a single error after ten frames and a death, so it comes from the set-up and is not
    // repeated by the updates.
    EXPECT_EQ(world.log().count(LogLevel::Error, "Actor \"Nobody\" has an empty actorPrefab list"), 1);
}

TEST_F(KxActorTest, SecondDeathIsIgnored) {
    kx::KxCharacter& player = directorWithPlayer();
    KxActor& actor = plainActor([](KxActor& a) { a.XPReward = 50; });
    actor.ApplyDamage(200, 0, 0, Vec3(0), false, 0, 1);
    ASSERT_TRUE(actor.isDead);
    // Calls the death directly, past the hit handling. A second run would raise the experience to
    // 100.
    actor.Die(false, true);
    EXPECT_EQ(player.experience(), 50);
}

} // namespace

namespace {

TEST(KxActorContentTest, AnActorWhoseHUDIsItselfStopsAtTheNestingLimitWithOneError) {
    test::ContentFolder folder;
    folder.write("templates/looping_actor.json", R"({"version": 1, "root": {"name": "Looper", "components": [
        {"component": "KxActor", "type": "destroyable", "Name": "Looper", "useHUD": true, "HUD": "templates/looping_actor.json"}]}})");
    // Registered before the template is loaded, since its JSON names KxActor as a component.
    registerGameplayTypes();
    auto world = folder.makeWorld();
    kx::applyCollisionMatrix(*world);
    TemplateRef looper = world->content().loadTemplate("templates/looping_actor.json");
    ASSERT_TRUE(looper);

    // Every copy's HUD is that copy, so each creation would instantiate the next without end.
    EXPECT_NE(world->instantiate(looper), nullptr);
    // The error is logged once at the innermost level and not again by the levels around it.
    EXPECT_EQ(world->log().errorCount(), 1);
    EXPECT_TRUE(world->log().contains("Instantiation nested deeper than 32 levels, stopped: "
                                      "templates/looping_actor.json → ... → Looper_HUD → Looper_HUD"));
    // Reaching the limit only stops the next copy. Those made so far stay, one actor for each
    // level.
    EXPECT_EQ(world->findComponents<KxActor>().size(), World::kMaxInstantiateNesting);
}

TEST(KxCollisionMatrixTest, RagdollsPassThroughTheLivingAndBloodTouchesNothing) {
    // Used as a plain object rather than a base class; the layer rules checked here come from its
    // set-up.
    test::ActorFixture fixture;
    engine::World& world = fixture.world.world();
    auto& physics = world.system<engine::PhysicsWorld>();
    auto layer = [&](const char* name) { return world.layers().indexOf(name); };
    EXPECT_FALSE(physics.layersCollide(layer("DeadCharacter"), layer("Character")));
    EXPECT_FALSE(physics.layersCollide(layer("DeadCharacter"), layer("PlayerCharacter")));
    // A dead character still collides with the Default layer; only the two layers of living
    // characters let it through.
    EXPECT_TRUE(physics.layersCollide(layer("DeadCharacter"), layer("Default")));
    EXPECT_FALSE(physics.layersCollide(layer("Blood"), layer("Default")));
    EXPECT_TRUE(physics.layersCollide(layer("Character"), layer("PlayerCharacter")));
}

} // namespace
