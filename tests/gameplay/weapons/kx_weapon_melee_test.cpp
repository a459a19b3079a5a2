/*
 * Tests melee blows, by a player's weapon and by the AI. AttackMelee() searches around the owner's
 * model, given by playerAnimator, and filters what it finds by reach, direction, team and life.
 * AIAttackMelee() is handed its target and checks the reach from the muzzle instead. Damage is
 * read back from the characters through lost(), or from the messages a prop has recorded.
 */
#include "engine/anim/animator.h"
#include "weapon_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxWeapon;

namespace {

class KxWeaponMeleeTest : public ::testing::Test, public test::WeaponFixture {
protected:
    KxWeapon& machete(bool withOwner = true) {
        return this->weapon([&](KxWeapon& w) {
            w.Type = KxWeapon::WT::Melee;
            w.MeleeRadius = 2.0f;
            w.meleeDamage = 25;
            // The blow is measured from this model's position and facing, not from the weapon's,
            // so without it there is nowhere to strike from.
            if (withOwner) w.playerAnimator = world.object("Owner model").addComponent<Animator>();
        });
    }
};

// A candidate is struck when it is nearer than every target struck before it in scan order.
TEST_F(KxWeaponMeleeTest, StrikesTargetsInScanOrderEachNearerThanTheLast) {
    struct Case {
        float first, second;
        bool firstStruck, secondStruck;
    } cases[] = {{1.5f, 1.0f, true, true}, {1.0f, 1.5f, true, false}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        // Rounds are 50 m apart, so characters left from an earlier round are out of the 2 m
        // reach.
        const float x = 50.0f * ++round;
        KxWeapon& weapon = machete();
        weapon.playerAnimator->node().setPosition(Vec3(x, 0.0f, 0.0f));
        KxActor& first =
            character("First" + std::to_string(round), KxActor::CHT::enemy, 1, Vec3(x, 0.0f, c.first));
        KxActor& second = character("Second" + std::to_string(round), KxActor::CHT::enemy, 1,
                                    Vec3(x + 0.3f, 0.0f, c.second));
        weapon.AttackMelee(false);
        EXPECT_EQ(lost(first) == 25, c.firstStruck);
        EXPECT_EQ(lost(second) == 25, c.secondStruck);
    }
}

TEST_F(KxWeaponMeleeTest, SparesItsOwnTeamTheDeadAndWhatIsBehindOrOutOfReach) {
    KxWeapon& weapon = machete();
    // Each character fails one test: the ally shares team 0, the second is within reach but
    // behind, and the third is 2.5 m away against a radius of 2.
    KxActor& ally = character("Ally", KxActor::CHT::player, 0, Vec3(0.0f, 0.0f, 0.5f));
    KxActor& behind = character("Behind", KxActor::CHT::enemy, 1, Vec3(0.0f, 0.0f, -1.0f));
    KxActor& far = character("Far", KxActor::CHT::enemy, 1, Vec3(0.0f, 0.0f, 2.5f));
    // At about 0.45 m this is the nearest of the four, so a search that ignored isDead would pick
    // it.
    KxActor& dead = character("Dead", KxActor::CHT::enemy, 1, Vec3(0.2f, 0.0f, 0.4f));
    dead.isDead = true;
    weapon.AttackMelee(false);
    EXPECT_EQ(lost(ally), 0);
    EXPECT_EQ(lost(behind), 0);
    EXPECT_EQ(lost(far), 0);
    EXPECT_EQ(lost(dead), 0);
    EXPECT_TRUE(weapon.meleeFinalTarget.empty());
}

TEST_F(KxWeaponMeleeTest, PropsInReachTakeTheBlowWhateverTheirTeam) {
    KxWeapon& weapon = machete();
    // The crate has team 0, the same as the ally who was spared above; team does not protect a
    // prop.
    test::HitRecorder& crate = prop("Crate", 0, Vec3(0.0f, 0.0f, 1.2f));
    weapon.AttackMelee(false);
    // The order matters: the prop learns where it was hit before the damage arrives.
    EXPECT_EQ(crate.received, (std::vector<std::string>{"BulletPos", "ApplyDamage"}));
    EXPECT_EQ(crate.damage, 25);
}

TEST_F(KxWeaponMeleeTest, WithoutAnOwnerTheBlowStrikesNothing) {
    KxWeapon& weapon = machete(false);
    KxActor& enemy = character("Enemy", KxActor::CHT::enemy, 1, Vec3(0.0f, 0.0f, 1.0f));
    weapon.AttackMelee(true);
    EXPECT_EQ(lost(enemy), 0);
}

TEST_F(KxWeaponMeleeTest, AIBlowsHitTheChosenTargetWithinReachOfTheMuzzle) {
    KxWeapon& weapon = machete();
    kx::KxCharacter& near = character("Near", KxActor::CHT::player, 0, Vec3(0.0f, 0.0f, 1.0f));
    kx::KxCharacter& far = character("Far", KxActor::CHT::player, 0, Vec3(0.0f, 0.0f, 5.0f));
    // Both targets are on team 0, and their distances of 1 m and 5 m lie on either side of the 2 m
    // radius.
    weapon.AIAttackMelee(near.model()->node().position(), near.model(), false);
    weapon.AIAttackMelee(far.model()->node().position(), far.model(), false);
    weapon.AIAttackMelee(near.model()->node().position(), nullptr, false); // nothing to strike
    EXPECT_EQ(lost(near), 25);                                             // no team test: the AI chose it
    EXPECT_EQ(lost(far), 0);
}

} // namespace
