// Actors without a relay (the older single-object soldier and player of templates/legacy) take
// the hits of every weapon kind by the damage messages, and are spared by their own team.

#include "engine/anim/animator.h"
#include "gameplay/legacy/kx_enemy_ai.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"
#include "weapon_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxWeapon;

namespace {

class HitTargetsTest : public ::testing::Test, public test::WeaponFixture {
protected:
    void SetUp() override {
        // Centred at x 500 and 1200 wide, the floor runs from x -100 to 1100. That covers the lane
        // at 0 and the nine lanes from 100 to 900 used below, with its top at y 0.
        SceneObject& floor = box("Floor", Vec3(500.0f, -0.5f, 0.0f), Vec3(1200.0f, 1.0f, 20.0f));
        floor.setLayer(0);
    }

    SceneObject& legacyActor(const std::string& templatePath, const Vec3& at) {
        TemplateRef source = w().content().loadTemplate(templatePath);
        InstantiateOptions options;
        options.position = at;
        options.rotation = fromEuler(0.0f, 180.0f, 0.0f); // facing the weapon
        SceneObject* group = w().instantiate(source, options);
        EXPECT_TRUE(group) << templatePath;
        SceneObject* player = group->node().findChild("Player");
        // Some templates hold the actor in a child named Player and others on the root itself, so
        // the root is the fallback. Callers can then look up the components on the object they
        // get.
        return player ? *player : *group;
    }

    // The hit points the actor on `object` has left.
    static int healthOf(const SceneObject& object) {
        // The soldier's component is tried first. An object without it must carry the inventory
        // component, because that result is used unchecked.
        if (const auto* soldier = object.getComponent<kx::KxEnemyAI>()) return soldier->Health;
        return object.getComponent<kx::KxTopDownCharInventory>()->ActualHealth;
    }

    // Bullet and melee damage are both 7, so one expected loss fits every kind of attack. The
    // weapon and its owner's animator are moved to the same x, which puts both in the lane of the
    // target.
    KxWeapon& armed(KxWeapon::WT type, int team, float x) {
        KxWeapon& held = weapon([&](KxWeapon& w) {
            w.Type = type;
            w.team = team;
            w.BulletDamage = 7;
            w.meleeDamage = 7;
            w.MeleeRadius = 2.0f;
            w.laserBeamPrefab = beamTemplate();
            w.playerAnimator = world.object("Owner").addComponent<Animator>();
        });
        held.node().setPosition(Vec3(x, 0.0f, 0.0f));
        held.playerAnimator->node().setPosition(Vec3(x, 0.0f, 0.0f));
        return held;
    }
};

enum class Attack { Projectile, Beam, Blow, AIBlow };

// Each attack is tried from the other team and from the target's own. For example, a beam from
// team 0 costs the team 1 soldier 7 points, while the same beam from team 1 costs nothing.
TEST_F(HitTargetsTest, EveryWeaponKindHitsActorsWithoutARelayOfAnotherTeam) {
    constexpr const char* kSoldier = "templates/legacy/legacy_soldier.json"; // team 1
    constexpr const char* kPlayer = "templates/legacy/legacy_player.json";   // team 0
    struct Case {
        Attack attack;
        const char* target;
        int weaponTeam;
        bool hit;
    } cases[] = {
        {Attack::Projectile, kSoldier, 0, true}, {Attack::Projectile, kSoldier, 1, false},
        {Attack::Beam, kSoldier, 0, true},       {Attack::Beam, kSoldier, 1, false},
        {Attack::Blow, kSoldier, 0, true},       {Attack::Blow, kSoldier, 1, false},
        {Attack::AIBlow, kPlayer, 1, true},      {Attack::AIBlow, kPlayer, 0, false},
        {Attack::AIBlow, kSoldier, 0, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attack " << static_cast<int>(c.attack) << " on " << c.target
                                        << " by team " << c.weaponTeam);
        x += 100.0f; // out of sight of the other lanes
        SceneObject& target = legacyActor(c.target, Vec3(x, 0.0f, 1.5f));
        world.step(2);
        // Health is read after two frames and compared with itself later, so the test does not
        // depend on the starting health in the templates.
        const int before = healthOf(target);
        switch (c.attack) {
        case Attack::Projectile:
            launch(projectileTemplate("Shot"), Vec3(x, 1.0f, -1.0f), Vec3(x, 1.0f, 1.5f), c.weaponTeam, 1.0f,
                   7);
            break;
        case Attack::Beam:
            armed(KxWeapon::WT::Laser, c.weaponTeam, x).Shoot();
            break;
        case Attack::Blow:
            armed(KxWeapon::WT::Melee, c.weaponTeam, x).AttackMelee(false);
            break;
        case Attack::AIBlow:
            // The AI blow is handed its target and position, while the plain blow gets neither and
            // has to find the target itself.
            armed(KxWeapon::WT::Melee, c.weaponTeam, x)
                .AIAttackMelee(target.node().position(), &target, false);
            break;
        }
        world.run(0.2f);
        // The loss must be exactly 7, so a blow or shot that lands twice fails with 14.
        EXPECT_EQ(before - healthOf(target), c.hit ? 7 : 0);
    }
}

// A dead body takes no more blows or beams.
TEST_F(HitTargetsTest, ADeadActorWithoutARelayTakesNoMoreHits) {
    SceneObject& target = legacyActor("templates/legacy/legacy_player.json", Vec3(0.0f, 0.0f, 1.5f));
    world.step(2);
    auto& inventory = *target.getComponent<kx::KxTopDownCharInventory>();
    inventory.Die(true);
    // Read after the death, so any change that dying makes to the health is not counted as a hit.
    const int before = inventory.ActualHealth;
    // Team 1 is hostile to this team 0 player, so only its death can be the reason it is spared.
    KxWeapon& machete = armed(KxWeapon::WT::Melee, 1, 0.0f);
    machete.AttackMelee(false);
    machete.AIAttackMelee(target.node().position(), &target, false);
    // An empty list shows that the body was not even picked as a target, which unchanged health
    // alone would not prove.
    EXPECT_TRUE(machete.meleeFinalTarget.empty());
    EXPECT_EQ(inventory.ActualHealth, before);
}

} // namespace
