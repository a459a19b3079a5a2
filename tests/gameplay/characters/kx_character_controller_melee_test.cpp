#include "engine/anim/animator.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/weapons/weapon_fixture.h"
#include "gameplay/world/kx_copy_position.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxCharacter;
using kx::KxCharacterController;
using kx::KxCharacterInventory;
using kx::KxWeapon;

namespace {

const char* kModel = R"({"version": 1, "root": {
  "name": "Model",
  "components": [
    {"type": "KxActorUtils", "WeaponR": "@right"},
    {"type": "Animator", "controller": "animation/humanoid.json"},
    {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}
  ],
  "children": [
    {"name": "RightArm", "position": [0.3, 1.4, 0], "children": [
      {"name": "RightHand", "id": "right", "position": [0, -0.3, 0.2]}]}
  ]}})";

// Every weapon here flashes this effect for blows struck with their effects on.
const char* kSwingFlash = R"({"version": 1, "root": {"name": "SwingFlash"}})";

const char* kBlade = R"({"version": 1, "root": {"name": "TestBlade", "components": [
  {"type": "KxWeapon", "WeaponName": "Blade", "Type": "Melee", "MeleeRadius": 2, "meleeDamage": 40,
   "FireRate": 0.8, "useIK": false, "usePooling": false, "useQuickReload": false,
   "ShootFXFLash": "test/swing_flash.json"}]}})";

const char* kKnife = R"({"version": 1, "root": {"name": "TestKnife", "components": [
  {"type": "KxWeapon", "WeaponName": "Knife", "Type": "Melee", "MeleeRadius": 2, "meleeDamage": 15,
   "FireRate": 0.5, "useIK": false, "usePooling": false, "useQuickReload": false,
   "ShootFXFLash": "test/swing_flash.json"}]}})";

const char* kRifle = R"({"version": 1, "root": {"name": "TestRifle", "components": [
  {"type": "KxWeapon", "WeaponName": "Rifle", "Type": "Rifle", "Bullets": 30, "FireRate": 0.1,
   "usePooling": false, "useQuickReload": false, "ShootFXFLash": "test/swing_flash.json"}]}})";

const char* kWeaponList = R"({"version": 1, "type": "KxWeaponList",
  "weapons": ["test/blade.json", "test/rifle.json"]})";

class ControllerMeleeTest : public ::testing::Test, public test::WeaponFixture {
protected:
    void SetUp() override {
        ContentStore& content = w().content();
        model = content.loadTemplateFromJson("test/melee_model.json", nlohmann::json::parse(kModel));
        const TemplateRef flash =
            content.loadTemplateFromJson("test/swing_flash.json", nlohmann::json::parse(kSwingFlash));
        blade = content.loadTemplateFromJson("test/blade.json", nlohmann::json::parse(kBlade));
        knife = content.loadTemplateFromJson("test/knife.json", nlohmann::json::parse(kKnife));
        rifle = content.loadTemplateFromJson("test/rifle.json", nlohmann::json::parse(kRifle));
        catalogue = static_cast<kx::KxWeaponList*>(content.loadAssetFromJson(
            "test/weapon_list.json", nlohmann::json::parse(kWeaponList), kx::KxWeaponList::staticType()));
        ASSERT_TRUE(model && flash && blade && knife && rifle && catalogue)
            << (content.lastError() ? content.lastError()->message() : "");
    }

    // A player at `position` facing +z, holding `inHand` and, when given, a secondary melee weapon.
    KxCharacter& fighter(Vec3 position, const TemplateRef& inHand, const TemplateRef& secondary = {},
                         const std::function<void(KxCharacterController&)>& configure = {}) {
        KxCharacter& player = makeActor<KxCharacter>("Fighter", [&](KxCharacter& c) {
            c.actorPrefab = {model};
            c.useHUD = false;
            c.node().setPosition(position);
            auto* controller = c.object().addComponent<KxCharacterController>();
            if (configure) configure(*controller);
            world.object("PlayerExtras", &c.object()).addComponent<kx::KxCopyPosition>();
            auto* inventory = c.object().addComponent<KxCharacterInventory>();
            inventory->WeaponListObject = AssetRef<kx::KxWeaponList>(catalogue);
            inventory->InitialWeapons = {inHand};
            inventory->meleeActive = static_cast<bool>(secondary);
            inventory->meleeWeapon = secondary;
        });
        world.step(); // the weapons' set-up creates their flashes
        return player;
    }

    static KxWeapon* secondaryOf(const KxCharacter& player) {
        SceneObject* melee = player.characterInventory->actualMeleeWeapon.get();
        return melee ? melee->getComponent<KxWeapon>() : nullptr;
    }

    static bool flashShown(const KxWeapon* weapon) {
        return weapon && weapon->Muzzle && weapon->Muzzle->activeSelf();
    }

    TemplateRef model, blade, knife, rifle;
    kx::KxWeaponList* catalogue = nullptr;
};

// The blow's event reaches the controller through the model's relay; the weapon in hand strikes
// with its effects when it is a melee weapon, otherwise the secondary one strikes without them.
TEST_F(ControllerMeleeTest, TheBlowStrikesWithTheMeleeWeaponInHandElseWithTheSecondaryOne) {
    struct Case {
        const char* label;
        TemplateRef* inHand;
        TemplateRef* secondary;
        int damage;
        bool handFlash;
    } cases[] = {
        {"blade in hand", &blade, nullptr, 40, true},
        {"blade in hand, knife as secondary", &blade, &knife, 40, true},
        {"rifle in hand, knife as secondary", &rifle, &knife, 15, false},
        {"rifle in hand, no secondary", &rifle, nullptr, 0, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        x += 50.0f;
        KxCharacter& player = fighter(Vec3(x, 0, 0), *c.inHand, c.secondary ? *c.secondary : TemplateRef());
        KxCharacter& victim = character("Victim", KxActor::CHT::enemy, 1, Vec3(x, 0, 1));
        KxWeapon* hand = player.characterInventory->activeSlotWeapon();
        ASSERT_NE(hand, nullptr);
        const int bullets = hand->ActualBullets;

        w().send(*player.model(), "MeleeEvent");
        EXPECT_EQ(lost(victim), c.damage);
        EXPECT_EQ(flashShown(hand), c.handFlash);
        EXPECT_FALSE(flashShown(secondaryOf(player))); // the secondary blow has no effects
        EXPECT_EQ(hand->ActualBullets, bullets);       // a gun in hand never fires for a blow
        w().destroyImmediate(player.object());
        w().destroyImmediate(victim.object());
    }
}

// A match mode gives each spawned player his team after his weapons were handed out; the
// secondary blow must strike for that team, not the one the player had when it was created.
TEST_F(ControllerMeleeTest, TheSecondaryBlowStrikesForTheTeamTheHolderHasNow) {
    KxCharacter& player = fighter(Vec3(0, 0, 0), rifle, knife);
    KxCharacter& rival = character("Rival", KxActor::CHT::enemy, 0, Vec3(0, 0, 1));
    ASSERT_EQ(player.team, 0);
    player.team = 1; // as the director does at a match's spawn

    w().send(*player.model(), "MeleeEvent");
    EXPECT_EQ(lost(rival), 15);
    EXPECT_EQ(rival.enemyTeam, 1); // the frag goes to the striker's team
}

TEST_F(ControllerMeleeTest, EndOfTheBlowFreesTheControllerAndPutsTheWeaponBack) {
    for (bool waitingArmIK : {true, false}) {
        SCOPED_TRACE(waitingArmIK ? "arm IK waiting" : "arm IK not waiting");
        KxCharacter& player = fighter(Vec3(0), rifle);
        KxCharacterController& controller = *player.characterController;
        KxCharacterInventory& inventory = *player.characterInventory;
        KxWeapon& weapon = *inventory.activeSlotWeapon();
        // The state a blow leaves behind.
        controller.Rolling = controller.Jumping = true;
        controller.b_CanRotate = false;
        player.actualCharUtils->useRootMotion = true;
        inventory.EnableArmIK(false);
        inventory.waitingArmIK = waitingArmIK;
        weapon.node().setLocalRotation(fromEuler(10.0f, 70.0f, -30.0f));

        w().send(*player.model(), "EndMelee");
        EXPECT_FALSE(controller.Rolling);
        EXPECT_FALSE(controller.Jumping);
        EXPECT_TRUE(controller.b_CanRotate);
        EXPECT_FALSE(player.actualCharUtils->useRootMotion);
        EXPECT_EQ(inventory.armIKEnabled(), waitingArmIK);
        EXPECT_TRUE(nearlyEqual(weapon.node().localRotation(), fromEuler(90.0f, 0.0f, 0.0f), 0.01f));
        w().destroyImmediate(player.object());
    }
}

// Both weapons a blow may use shoot at the controller's aim point; the one in hand also shakes its camera.
TEST_F(ControllerMeleeTest, WeaponsInHandTakeTheControllersAimPointAndCamera) {
    SceneObject& aim = world.object("AimFinalPos");
    SceneObject& rig = world.object("PlayerCamera_GO");
    auto* camera = rig.addComponent<kx::KxTopDownCamera>();
    KxCharacter& player = fighter(Vec3(0), blade, knife, [&](KxCharacterController& controller) {
        controller.AimFinalPos = aim.ref();
        controller.CamScript = camera;
    });
    const KxWeapon& hand = *player.characterInventory->activeSlotWeapon();
    EXPECT_EQ(hand.ShootTarget.get(), &aim);
    EXPECT_EQ(hand.playerCamera.get(), &rig);
    EXPECT_EQ(secondaryOf(player)->ShootTarget.get(), &aim);
}

// The whole path: the blow's clip raises its events on the model at their times.
TEST_F(ControllerMeleeTest, AnAnimatedBlowLandsAtItsEventAndEndsAtItsEndEvent) {
    box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); // the blow plays on the ground
    KxCharacter& player = fighter(Vec3(0), blade);
    KxCharacter& victim = character("Victim", KxActor::CHT::enemy, 1, Vec3(0, 0, 1));
    KxCharacterController& controller = *player.characterController;
    // What the fire action does for a melee weapon in hand.
    controller.Rolling = true;
    controller.b_CanRotate = false;
    player.charAnimator->setInt("MeleeType", 0);
    player.charAnimator->setTrigger("AttackMelee");

    world.run(0.3f); // the blow lands 0.35 s into its clip, which starts as the trigger is seen
    EXPECT_EQ(lost(victim), 0);
    world.run(0.2f);
    EXPECT_EQ(lost(victim), 40);
    EXPECT_TRUE(controller.Rolling);
    world.run(0.35f); // the end event 0.7 s into the clip
    EXPECT_EQ(lost(victim), 40);
    EXPECT_FALSE(controller.Rolling);
    EXPECT_TRUE(controller.b_CanRotate);
}

} // namespace
