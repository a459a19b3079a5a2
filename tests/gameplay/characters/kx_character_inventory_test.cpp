/*
 * Drives a character's inventory through whole actors in a stepped test world: filling slots,
 * switching, drawing, reloading, throwing, picking up and aiming. The fixture loads small JSON
 * templates and a weapon list that refers to them by path, then builds characters whose inventory
 * fields each test can set before the initial weapons are made. Weapon types are indices into that
 * list, and AI characters index a table of their own. Slot changes show at once, but a reload or
 * the removal of a replaced weapon needs the world to advance between the call and the check.
 */
#include "engine/content/content_store.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_ik.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/weapons/kx_bullet.h"
#include "gameplay/world/kx_copy_position.h"
#include "support/actor_fixture.h"
#include "support/recording_pickup.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using kx::KxActor;
using kx::KxBullet;
using kx::KxCharacter;
using kx::KxCharacterInventory;
using kx::KxWeapon;

namespace {

using TestPickup = test::RecordingPickup;

// WeaponR and WeaponL point at the hand nodes by their ids. The right hand hangs under RightArm
// because the aim test takes the parent of WeaponR as the arm that turns. There is no
// KxCharacterIK here, so a test that finds one knows it was added at run time.
const char* kModel = R"({"version": 1, "root": {
  "name": "Model",
  "components": [
    {"type": "KxActorUtils", "WeaponR": "@right", "WeaponL": "@left"},
    {"type": "Animator", "controller": "animation/humanoid.json"},
    {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}
  ],
  "children": [
    {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Capsule", "skinned": true}]},
    {"name": "RightArm", "position": [0.3, 1.4, 0], "children": [
      {"name": "RightHand", "id": "right", "position": [0, -0.3, 0.2],
       "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
    {"name": "LeftHand", "id": "left", "position": [-0.3, 1.2, 0.3]}
  ]}})";

// The ArmIK child is the grip for the left hand. The pistol is the only one of these weapons that
// has it.
const char* kPistol = R"({"version": 1, "root": {"name": "TestPistol", "components": [
  {"type": "KxWeapon", "WeaponName": "Pistol", "Type": "Pistol", "BulletDamage": 15, "Bullets": 8, "Clips": 2,
   "ReloadTime": 0.5, "FireRate": 0.3, "usePooling": false, "useQuickReload": false}],
  "children": [{"name": "ArmIK", "position": [0, 0, 0.2]}]}})";

// Has no ArmIK child, so it stands for weapons that leave the left hand to the animation.
const char* kRifle = R"({"version": 1, "root": {"name": "TestRifle", "components": [
  {"type": "KxWeapon", "WeaponName": "Rifle", "Type": "Rifle", "BulletDamage": 25, "Bullets": 30, "Clips": 3,
   "ReloadTime": 0.5, "FireRate": 0.1, "usePooling": false, "useQuickReload": false}]}})";

const char* kBlade = R"({"version": 1, "root": {"name": "TestBlade", "components": [
  {"type": "KxWeapon", "WeaponName": "Blade", "Type": "Melee", "meleeDamage": 40, "FireRate": 0.8,
   "usePooling": false}]}})";

// The timer of 30 outlasts the few steps of the throw test. Gravity is off, so the rise measured
// there comes from the throw alone.
const char* kGrenade = R"({"version": 1, "root": {"name": "TestGrenade", "tag": "Bullets", "components": [
  {"type": "KxBullet", "isGrenade": true, "explodeTimer": 30, "UsePhysicsToTranslate": true, "usePooling": false,
   "BulletSpeed": 2},
  {"type": "RigidBody", "mass": 0.4, "useGravity": false},
  {"type": "SphereCollider", "radius": 0.1}]}})";

// The paths must be the same strings that SetUp gives to loadTemplateFromJson. The blade is type 2
// in the player table but type 1 in the AI table, so using the wrong table shows up in the type
// checks.
const char* kWeaponList = R"({"version": 1, "type": "KxWeaponList",
  "weapons": ["test/pistol.json", "test/rifle.json", "test/blade.json"],
  "AIWeapons": ["test/rifle.json", "test/blade.json"]})";

// Indices into "weapons" of the list above; they do not hold for "AIWeapons".
constexpr int kPistolType = 0, kRifleType = 1, kBladeType = 2;

class InventoryTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        // The component type is registered before a test adds it to an object.
        registerType<TestPickup>();
        ContentStore& content = world->content();
        model = content.loadTemplateFromJson("test/model.json", nlohmann::json::parse(kModel));
        pistol = content.loadTemplateFromJson("test/pistol.json", nlohmann::json::parse(kPistol));
        rifle = content.loadTemplateFromJson("test/rifle.json", nlohmann::json::parse(kRifle));
        blade = content.loadTemplateFromJson("test/blade.json", nlohmann::json::parse(kBlade));
        grenade = content.loadTemplateFromJson("test/grenade.json", nlohmann::json::parse(kGrenade));
        // The list comes after the templates it names. A failed load gives null, which passes
        // through the cast unchanged and is caught by the assertion below.
        catalogue = static_cast<kx::KxWeaponList*>(content.loadAssetFromJson(
            "test/weapon_list.json", nlohmann::json::parse(kWeaponList), kx::KxWeaponList::staticType()));
        ASSERT_TRUE(model && pistol && rifle && blade && grenade && catalogue)
            << (content.lastError() ? content.lastError()->message() : "");
        // A template named like a weapon that the catalogue does not list.
        unlisted = content.loadTemplateFromJson(
            "test/unlisted.json",
            nlohmann::json::parse(R"({"root": {"name": "Unlisted", "components": [{"type": "KxWeapon"}]}})"));
    }

    // Builds a character with the test list and no HUD; the kind decides between a player's
    // controller and an AI controller. The callback runs last, so a test can override the defaults
    // set here, and it may be empty, as in soldier({}), which leaves an inventory without weapons.
    KxCharacter& soldier(const std::function<void(KxCharacterInventory&)>& configure,
                         KxActor::CHT kind = KxActor::CHT::player) {
        return makeActor<KxCharacter>("Soldier", [&](KxCharacter& c) {
            c.type = kind;
            c.actorPrefab = {model};
            c.useHUD = false;
            if (kind == KxActor::CHT::player) {
                addPlayerController(c);
            } else {
                c.object().addComponent<kx::KxAIController>();
            }
            auto* inventory = c.object().addComponent<KxCharacterInventory>();
            inventory->WeaponListObject = AssetRef<kx::KxWeaponList>(catalogue);
            inventory->grenadesPrefab = grenade;
            if (configure) configure(*inventory);
        });
    }

    // The controller and the follower of the player's marker, as a player template has them.
    void addPlayerController(KxCharacter& c) {
        c.object().addComponent<kx::KxCharacterController>();
        world.object("PlayerExtras", &c.object()).addComponent<kx::KxCopyPosition>();
    }

    // Valid only once the actor has linked its inventory, which holds for what soldier() returns.
    static KxCharacterInventory& inventoryOf(KxCharacter& c) { return *c.characterInventory; }

    // Writes "-" for an empty slot, so one vector comparison checks the names, their order and the
    // gaps.
    static std::vector<std::string> slotNames(const KxCharacterInventory& inventory) {
        std::vector<std::string> names;
        for (const Ref<KxWeapon>& slot : inventory.Weapon)
            names.push_back(slot ? slot->object().name() : "-");
        return names;
    }

    TemplateRef model, pistol, rifle, blade, grenade, unlisted;
    kx::KxWeaponList* catalogue = nullptr;
};

// ---- slots and initial weapons ---------------------------------------------------------------

TEST_F(InventoryTest, InitialWeaponsFillSlotsInOrderAndSkipWhatHasNoSlotOrNoEntry) {
    // The active slot is the last one filled, so two weapons give 1. An entry that is not in the
    // list costs a warning but no slot, which is why the rifle lands in slot 0 behind it. An empty
    // slot has type 0, the same number as the pistol, so the types mean something only together
    // with the slot names.
    struct Case {
        const char* label;
        std::vector<TemplateRef> initial;
        std::vector<std::string> slots;
        std::vector<int> types;
        int active;
        bool armed;
        int warnings;
    } cases[] = {
        {"two in two",
         {pistol, rifle},
         {"Player_Pistol", "Player_Rifle"},
         {kPistolType, kRifleType},
         1,
         true,
         0},
        {"three in two",
         {pistol, rifle, blade},
         {"Player_Pistol", "Player_Rifle"},
         {kPistolType, kRifleType},
         1,
         true,
         1},
        {"unlisted first", {unlisted, rifle}, {"Player_Rifle", "-"}, {kRifleType, 0}, 0, true, 1},
        {"only unlisted", {unlisted}, {"-", "-"}, {0, 0}, 0, false, 1},
        {"none", {}, {"-", "-"}, {0, 0}, 0, false, 0},
    };
    // A player made without a camera rig warns of it; only the inventory's warnings count here.
    auto cameraWarnings = [&] {
        return world.log().count(engine::LogLevel::Warning, "no main camera found");
    };
    for (const Case& c : cases) {
        // Camera warnings are taken off both before and after. A soldier that logs one camera
        // warning and one inventory warning therefore counts as 1.
        const int warningsBefore = world.log().warningCount() - cameraWarnings();
        KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = c.initial; });
        const KxCharacterInventory& inventory = inventoryOf(s);
        EXPECT_EQ(slotNames(inventory), c.slots) << c.label;
        EXPECT_EQ(inventory.actualWeaponTypes, c.types) << c.label;
        EXPECT_EQ(inventory.ActiveWeapon, c.active) << c.label;
        EXPECT_EQ(inventory.Armed, c.armed) << c.label;
        EXPECT_EQ(inventory.actualWeapon.get(), inventory.activeSlotWeapon()) << c.label;
        EXPECT_EQ(world.log().warningCount() - cameraWarnings() - warningsBefore, c.warnings) << c.label;
        // Holstered weapons stay parented to the right hand and are merely inactive, so exactly
        // the one in the active slot may be active.
        for (const KxWeapon* weapon : inventory.slotWeapons()) {
            EXPECT_EQ(weapon->object().activeSelf(), weapon == inventory.activeSlotWeapon()) << c.label;
            EXPECT_EQ(weapon->node().parentObject(), inventory.WeaponR.get()) << c.label;
        }
        // Removes the actor at once, so that the next case starts without a second soldier in the
        // world.
        world->destroyImmediate(s.object());
    }
}

TEST_F(InventoryTest, SavedAmmunitionGoesToTheSlotActuallyFilled) {
    KxCharacter& s = soldier({});
    KxCharacterInventory& inventory = inventoryOf(s);
    // Set after the character started empty, so that InstantiateWeapons can be called by hand with
    // a saved record.
    inventory.InitialWeapons = {unlisted, rifle};
    const std::vector<int> bullets{3, 7}, clips{1, 2};
    const KxCharacterInventory::SavedAmmunition saved{bullets, clips};
    // The unlisted template takes no slot, so the rifle goes to slot 0 and must get entry 0 of the
    // record: 3 bullets and 1 clip. Indexing by position in InitialWeapons would give it 7 and 2.
    inventory.InstantiateWeapons(&saved);
    KxWeapon* weapon = inventory.Weapon[0].get();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->WeaponName, "Rifle");
    EXPECT_EQ(weapon->ActualBullets, 3);
    EXPECT_EQ(weapon->ActualClips, 1);

    // A record shorter than the slots leaves the weapon's own ammunition.
    const std::vector<int> none;
    const KxCharacterInventory::SavedAmmunition empty{none, none};
    inventory.PickupWeapon(kPistolType);
    // Slot 1 lies past the end of the empty record, so nothing may be read from it and the pistol
    // keeps its 8 bullets.
    inventory.LoadBulletsAndClipsState(1, empty);
    EXPECT_EQ(inventory.Weapon[1]->ActualBullets, inventory.Weapon[1]->Bullets);
}

TEST_F(InventoryTest, PickupFillsTheFirstEmptySlotAndSwitchesToIt) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    // The return value is the slot that was filled, here the free one beside the pistol. It is -1
    // when no weapon was taken.
    EXPECT_EQ(inventory.PickupWeapon(kRifleType), 1);
    EXPECT_EQ(inventory.ActiveWeapon, 1);
    EXPECT_EQ(inventory.actualWeapon->WeaponName, "Rifle");
    EXPECT_FALSE(inventory.Weapon[0]->object().activeSelf());
}

TEST_F(InventoryTest, PickupWithFullSlotsReplacesOnlyTheActiveWeapon) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol, rifle}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    // Both references are taken before the pickup, because afterwards slot 1 holds another weapon
    // and the old one could not be reached through the inventory.
    const Ref<KxWeapon> kept = inventory.Weapon[0];
    const Ref<KxWeapon> replaced = inventory.Weapon[1];
    // Slot 1 is active because the rifle was the last initial weapon, so the blade takes its
    // place.
    EXPECT_EQ(inventory.PickupWeapon(kBladeType), 1);
    EXPECT_EQ(inventory.Weapon[0], kept);
    EXPECT_EQ(inventory.Weapon[1]->WeaponName, "Blade");
    EXPECT_EQ(inventory.actualWeapon, inventory.Weapon[1]);
    EXPECT_EQ(inventory.actualWeaponTypes, (std::vector<int>{kPistolType, kBladeType}));
    EXPECT_FALSE(replaced->object().activeSelf()); // out of play at once
    // The replaced weapon is only deactivated during the pickup; its object is gone after the next
    // step, and the reference then turns invalid.
    world.step();
    EXPECT_FALSE(replaced.valid());
    EXPECT_TRUE(kept.valid());
}

TEST_F(InventoryTest, PickupOfATypeOutsideTheCatalogueIsIgnoredWithALogLine) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    // The list has the types 0 to 2, so -1 and 3 lie just outside its two ends.
    for (int type : {-1, 3, 100}) {
        EXPECT_EQ(inventory.PickupWeapon(type), -1) << type;
        // The type is part of the message, so each value is counted apart and must have logged
        // exactly once.
        EXPECT_EQ(world.log().count(LogLevel::Warning, "PickupWeapon: weapon type " + std::to_string(type) +
                                                           " is not in the weapon list"),
                  1)
            << type;
    }
    EXPECT_EQ(slotNames(inventory), (std::vector<std::string>{"Player_Pistol", "-"}));
}

// ---- switching -------------------------------------------------------------------------------

TEST_F(InventoryTest, SwitchingCyclesOccupiedSlotsAndKeepsDamage) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol, rifle}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    const int pistolDamage = inventory.Weapon[0]->BulletDamage;
    const int rifleDamage = inventory.Weapon[1]->BulletDamage;
    EXPECT_EQ(pistolDamage, 15); // damage factor 1 before any level-up
    // Slot 1 is active at the start, so the first change wraps round to slot 0, and four changes
    // go through both slots twice.
    for (int expected : {0, 1, 0, 1}) {
        inventory.ChangeWeapon();
        EXPECT_EQ(inventory.ActiveWeapon, expected);
        EXPECT_EQ(inventory.actualWeapon, inventory.Weapon[expected]);
        EXPECT_TRUE(inventory.Weapon[expected]->object().activeSelf());
        // With two slots, 1 - expected is the other one.
        EXPECT_FALSE(inventory.Weapon[1 - expected]->object().activeSelf());
        EXPECT_FLOAT_EQ(inventory.FireRateTimer, inventory.Weapon[expected]->FireRate);
    }
    // The damage factor must not be applied again on each switch; four switches would make such a
    // build-up visible.
    EXPECT_EQ(inventory.Weapon[0]->BulletDamage, pistolDamage);
    EXPECT_EQ(inventory.Weapon[1]->BulletDamage, rifleDamage);
}

TEST_F(InventoryTest, SwitchWithOneWeaponInTwoSlotsReselectsIt) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {rifle}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    // Moves the clock on, so that the time of the change cannot be mistaken for one recorded when
    // the character started.
    world.run(0.5f);
    inventory.ChangeWeapon();
    // The search for the next occupied slot passes the empty slot 1 and comes back to 0. It still
    // counts as a change, with the weapon active and the time recorded.
    EXPECT_EQ(inventory.ActiveWeapon, 0);
    EXPECT_TRUE(inventory.actualWeapon->object().activeSelf());
    EXPECT_NEAR(inventory.lastWeaponChange, world->time().time, 1e-4);
}

TEST_F(InventoryTest, LevelUpRecomputesEveryWeaponFromItsOriginalDamage) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol, rifle}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    for (int level = 1; level <= 2; ++level) {
        // XPMax is read anew in each pass, so each call adds exactly what the current level asks
        // for.
        s.AddXP(s.XPMax);
        inventory.UpdateWeaponsLevel();
        // The expected damage is the original value times the factor to the power of the level,
        // rounded once. With a factor of 1.25, 15 would become 19 and then 23; multiplying the
        // rounded 19 again would give 24.
        const float factor = std::pow(s.lvlDamagePlusFactor, static_cast<float>(level));
        EXPECT_EQ(inventory.Weapon[0]->BulletDamage, roundToInt(15 * factor)) << level;
        EXPECT_EQ(inventory.Weapon[1]->BulletDamage, roundToInt(25 * factor)) << level;
    }
    // A weapon taken after the level-ups starts at the same level.
    inventory.ChangeWeapon();
    EXPECT_EQ(inventory.Weapon[0]->BulletDamage, roundToInt(15 * s.damageFactor()));
}

TEST_F(InventoryTest, AnEmptyInventoryIgnoresEveryWeaponOperation) {
    KxCharacter& s = soldier({});
    KxCharacterInventory& inventory = inventoryOf(s);
    // The rest of the test depends on there being no active weapon at all.
    ASSERT_EQ(inventory.activeSlotWeapon(), nullptr);
    // Asking to draw with nothing in the slots must leave both the inventory and the animator
    // unarmed, or the character would pose with an empty hand.
    inventory.EquipWeapon(true);
    EXPECT_FALSE(inventory.Armed);
    EXPECT_FALSE(s.charAnimator->getBool("Armed"));
    inventory.ChangeWeapon();
    // Slot 1 exists but is empty, so the index is in range and only the missing weapon stops the
    // change.
    inventory.ChangeToWeapon(1);
    inventory.InitializeWeapons();
    inventory.WeaponReload();
    inventory.cancelReload();
    inventory.UpdateWeaponsLevel();
    inventory.EnableArmIK(true);
    // A reload request without a weapon must not block shooting, since no end of a reload would
    // come to lift the block.
    EXPECT_TRUE(inventory.CanShoot);
    EXPECT_FALSE(inventory.actualWeapon);
    EXPECT_TRUE(inventory.slotWeapons().empty());

    // The first weapon picked up is drawn.
    inventory.PickupWeapon(kRifleType);
    EXPECT_TRUE(inventory.Armed);
    EXPECT_TRUE(s.charAnimator->getBool("Armed"));
}

TEST_F(InventoryTest, ZeroSlotsTakeNoWeapon) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) {
        i.playerWeaponLimit = 0;
        i.InitialWeapons = {pistol};
    });
    KxCharacterInventory& inventory = inventoryOf(s);
    // With no slots there is no element 0 to read, so the initial weapon and the later pickup both
    // have to be turned down before a slot is indexed.
    EXPECT_TRUE(inventory.Weapon.empty());
    EXPECT_EQ(inventory.PickupWeapon(kRifleType), -1);
    EXPECT_FALSE(inventory.Armed);
}

// ---- drawing, holstering, arm IK -------------------------------------------------------------

TEST_F(InventoryTest, EquipSetsLayersAndHolsterClearsThem) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    Animator& animator = *s.charAnimator;
    // Layers are looked up by name, so the test does not depend on their order in the animator
    // controller.
    auto weight = [&](const char* layer) { return animator.getLayerWeight(animator.getLayerIndex(layer)); };

    // The initial weapon is already drawn when the character starts, so holstering comes first and
    // drawing second.
    inventory.EquipWeapon(false);
    EXPECT_FALSE(inventory.Armed);
    EXPECT_FALSE(animator.getBool("Armed"));
    EXPECT_FALSE(inventory.actualWeapon->object().activeSelf());
    for (const char* layer : {"PistolLyr", "PistolActions", "RifleActions", "PartialActions"}) {
        EXPECT_FLOAT_EQ(weight(layer), 0.0f) << layer;
    }
    inventory.EquipWeapon(true);
    EXPECT_TRUE(inventory.Armed);
    EXPECT_TRUE(inventory.actualWeapon->object().activeSelf());
    // The active weapon's type picks the layers: a pistol raises both pistol layers and leaves the
    // rifle's at zero, while PartialActions is raised as well.
    EXPECT_FLOAT_EQ(weight("PistolLyr"), 1.0f);
    EXPECT_FLOAT_EQ(weight("PistolActions"), 1.0f);
    EXPECT_FLOAT_EQ(weight("RifleActions"), 0.0f);
    EXPECT_FLOAT_EQ(weight("PartialActions"), 1.0f);
}

TEST_F(InventoryTest, ArmIKHoldsTheGripOfWeaponsThatHaveOne) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol, rifle}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    auto* ik = s.model()->getComponent<kx::KxCharacterIK>();
    ASSERT_NE(ik, nullptr); // added for the pistol's grip
    // The rifle, active last, has no grip: the hand is released to the animation.
    EXPECT_FALSE(ik->leftHandTarget);

    // Takes a slot index, not a weapon type; the two happen to be equal here.
    inventory.ChangeToWeapon(0);
    EXPECT_TRUE(ik->ikActive);
    // The target must be the child of the weapon instance in the hand, since that is the node that
    // moves with the character.
    EXPECT_EQ(ik->leftHandTarget.get(), inventory.Weapon[0]->node().findChild("ArmIK"));
    inventory.EnableArmIK(false);
    EXPECT_FALSE(ik->ikActive);
    inventory.EnableArmIK(true);
    EXPECT_TRUE(ik->ikActive);

    // The weapon's own switch wins over the request: with useIK off, EnableArmIK(true) turns the
    // IK off although the pistol has a grip.
    inventory.Weapon[0]->useIK = false;
    inventory.EnableArmIK(true);
    EXPECT_FALSE(ik->ikActive);
}

// ---- reloads ---------------------------------------------------------------------------------

TEST_F(InventoryTest, ReloadRunsOnlyWithRoomAndClipsUnlimitedIncluded) {
    // A reload starts when there are fewer than 30 bullets, the clips left are not 0, and none is
    // running. Unlimited clips are -1, so a test for "more than 0" alone would wrongly refuse
    // them.
    struct Case {
        const char* label;
        int bullets;
        int clips;       // designer clips; -1 unlimited
        int actualClips; // clips left
        bool reloading;
        bool starts;
    } cases[] = {
        {"room and clips", 3, 3, 2, false, true},    {"unlimited clips", 3, -1, -1, false, true},
        {"no clips left", 3, 3, 0, false, false},    {"full clip", 30, 3, 2, false, false},
        {"already reloading", 3, 3, 2, true, false},
    };
    for (const Case& c : cases) {
        KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {rifle}; });
        KxCharacterInventory& inventory = inventoryOf(s);
        KxWeapon& weapon = *inventory.actualWeapon;
        weapon.ActualBullets = c.bullets;
        weapon.Clips = c.clips;
        weapon.ActualClips = c.actualClips;
        // Set by hand to stand for a reload in progress. In that case no timer is running, and
        // WeaponReload must leave the state as it finds it.
        weapon.Reloading = c.reloading;
        inventory.WeaponReload();
        // The start is read from CanShoot and not from Reloading, because the last case sets
        // Reloading itself and would look like a start.
        EXPECT_EQ(!inventory.CanShoot, c.starts) << c.label;
        EXPECT_EQ(inventory.armIKEnabled(), !c.starts) << c.label;
        if (c.starts) {
            EXPECT_TRUE(weapon.Reloading) << c.label;
            // Runs for 0.6, just past the ReloadTime of 0.5, so that the end of the reload has
            // arrived.
            world.run(weapon.ReloadTime + 0.1f);
            EXPECT_TRUE(inventory.CanShoot) << c.label; // "EndReload" came back
            EXPECT_EQ(weapon.ActualBullets, weapon.Bullets) << c.label;
            EXPECT_TRUE(inventory.armIKEnabled()) << c.label;
        }
        world->destroyImmediate(s.object());
    }
}

TEST_F(InventoryTest, SwitchingAwayDuringAReloadLeavesTheWeaponReadyToFireWhenItReturns) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol, rifle}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    // The rifle in slot 1, which is active because it was filled last. A reference to the weapon
    // itself stays good while the active slot changes.
    KxWeapon& first = *inventory.actualWeapon;
    first.ActualBullets = 1;
    inventory.WeaponReload();
    ASSERT_TRUE(first.Reloading);
    inventory.ChangeWeapon();
    // Runs well past the moment at which the reload would have ended, while the weapon is inactive
    // in its slot. A reload left half done would show as Reloading still set after the switch
    // back.
    world.run(first.ReloadTime + 0.5f);
    inventory.ChangeWeapon();
    EXPECT_EQ(inventory.actualWeapon.get(), &first);
    EXPECT_FALSE(first.Reloading);
    EXPECT_TRUE(inventory.CanShoot);
    // And a new reload runs to its end.
    inventory.WeaponReload();
    // Checks that the interrupted reload left nothing behind that keeps the next one from
    // finishing.
    world.run(first.ReloadTime + 0.1f);
    EXPECT_FALSE(first.Reloading);
    EXPECT_EQ(first.ActualBullets, first.Bullets);
}

TEST_F(InventoryTest, CancelReloadStopsARunningReloadOnly) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {rifle}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    KxWeapon& weapon = *inventory.actualWeapon;
    weapon.ActualBullets = 1;
    inventory.WeaponReload();
    // The world does not advance after the reload starts, so the cancel surely comes before its
    // end.
    inventory.cancelReload();
    EXPECT_FALSE(weapon.Reloading);
    EXPECT_TRUE(inventory.CanShoot);
    // A cancelled reload adds no bullets; the weapon is ready with the one it had.
    EXPECT_EQ(weapon.ActualBullets, 1);
}

// ---- grenades --------------------------------------------------------------------------------

TEST(GrenadeThrowForce, ScalesWithAimDistanceClampsAndStaysFinite) {
    using Way = KxCharacterInventory::ThrowWay;
    const Vec3 origin(0.0f), forward(0, 0, 1);
    // The limit is 100 x 17 = 1700 on each axis. At 20 m the upward 2000 is cut to 1700, while at
    // 10 m it is halved to 1000 and passes uncut.
    const float speed = 2.0f, maxForce = 100.0f, limit = maxForce * 17.0f;
    // The first aim point lies along x while the force goes along z, which shows that
    // CharacterForward takes only the distance from it. At 2000 m the scale is 100, so 40 along
    // the aim becomes 4000 and is cut to 1700. An aim point at the origin has no direction, and
    // the force must come out as zero and not as a division by zero.
    struct Case {
        const char* label;
        Way way;
        Vec3 aim;
        Vec3 expected;
    } cases[] = {
        // Along the model's forward: 25 x speed forward and 2000 up, times distance / 20.
        {"forward 20 m", Way::CharacterForward, Vec3(20, 0, 0), Vec3(0, limit, 25 * speed)},
        {"forward 10 m", Way::CharacterForward, Vec3(0, 0, 10), Vec3(0, 1000, 12.5f * speed)},
        // Toward the aim point: 20 x speed along the unit direction.
        {"aim 20 m", Way::AimPosition, Vec3(0, 0, -20), Vec3(0, limit, -20 * speed)},
        {"aim 10 m", Way::AimPosition, Vec3(10, 0, 0), Vec3(10 * speed, 1000, 0)},
        {"aim far", Way::AimPosition, Vec3(0, 0, 2000), Vec3(0, limit, limit)},
        {"aim at itself", Way::AimPosition, origin, Vec3(0)},
    };
    for (const Case& c : cases) {
        const Vec3 force =
            KxCharacterInventory::grenadeThrowForce(c.way, origin, forward, &c.aim, speed, maxForce);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_TRUE(std::isfinite(force[axis])) << c.label;
            EXPECT_NEAR(force[axis], c.expected[axis], 1e-3f) << c.label << " axis " << axis;
        }
    }
    // Without an aim point the throw goes forward, unscaled.
    const Vec3 free =
        KxCharacterInventory::grenadeThrowForce(Way::AimPosition, origin, forward, nullptr, 1, 200);
    // With speed 1 and no scaling this is 25 x 1 forward and the full 2000 up. The maximum of 200
    // puts the limit at 3400, so nothing is cut.
    EXPECT_NEAR(free.z, 25.0f, 1e-4f);
    EXPECT_NEAR(free.y, 2000.0f, 1e-4f);
}

TEST_F(InventoryTest, ThrowReleasesAGrenadeFromTheLeftHandForTheCharactersTeam) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.grenadesCount = 1; });
    // Changed after the character was made, so the grenade has the right team only if it is read
    // at the throw.
    s.team = 4;
    KxCharacterInventory& inventory = inventoryOf(s);
    // ThrowG is called directly here, so the flag that a throw in progress would carry is set by
    // hand; EndThrow has to clear it at the end.
    inventory.isThrowing = true;
    inventory.ThrowG();
    EXPECT_EQ(inventory.grenadesCount, 0);
    std::vector<KxBullet*> grenades = world->findComponents<KxBullet>();
    ASSERT_EQ(grenades.size(), 1u);
    KxBullet& thrown = *grenades.front();
    EXPECT_EQ(thrown.team, 4);
    // Checked before the world steps, while the grenade is still where it was released.
    EXPECT_TRUE(nearlyEqual(thrown.node().position(), inventory.WeaponL->node().position(), 1e-4f));
    world.step(3);
    // Forward and up, as the model faces +z.
    EXPECT_GT(thrown.node().position().z, inventory.WeaponL->node().position().z);
    EXPECT_GT(thrown.node().position().y, inventory.WeaponL->node().position().y);

    inventory.ThrowG(); // none left
    // The first grenade is still in the world, so a count of 1 means that the second call made
    // none, and the count carried must not drop below 0.
    EXPECT_EQ(world->findComponents<KxBullet>().size(), 1u);
    EXPECT_EQ(inventory.grenadesCount, 0);
    inventory.EndThrow();
    EXPECT_FALSE(inventory.isThrowing);
    EXPECT_TRUE(inventory.armIKEnabled());
}

TEST_F(InventoryTest, GrenadesAreCappedAndKeysCountedByKind) {
    KxCharacter& s = soldier({});
    KxCharacterInventory& inventory = inventoryOf(s);
    // The cap is 10: 5 + 8 would be 13 and becomes 10, 2 + 3 stays 5, and a full load takes
    // nothing more.
    struct GrenadeCase {
        int carried, added, expected;
    } grenades[] = {{5, 8, 10}, {2, 3, 5}, {10, 1, 10}};
    for (const GrenadeCase& c : grenades) {
        inventory.grenadesCount = c.carried;
        inventory.LoadGrenades(c.added);
        EXPECT_EQ(inventory.grenadesCount, c.expected) << c.carried << " + " << c.added;
    }
    // Kind 0 counts as blue, 1 as yellow, 2 as red and 3 as full, so the two 1s give two yellow
    // keys. The values 7 and -1 belong to no kind and must change no counter.
    for (int key : {0, 1, 1, 2, 3, 7, -1})
        inventory.PickupKey(key);
    EXPECT_EQ(inventory.BlueKeys, 1);
    EXPECT_EQ(inventory.YellowKeys, 2);
    EXPECT_EQ(inventory.RedKeys, 1);
    EXPECT_EQ(inventory.FullKeys, 1);
}

TEST_F(InventoryTest, HUDShowsGrenadesAndTheActiveWeapon) {
    TemplateRef hud = world->content().loadTemplate("templates/hud/actor_hud.json");
    ASSERT_TRUE(hud);
    // Built without soldier(), because that helper turns the HUD off.
    KxCharacter& s = makeActor<KxCharacter>("Hero", [&](KxCharacter& c) {
        c.actorPrefab = {model};
        c.HUD = hud;
        addPlayerController(c);
        auto* inventory = c.object().addComponent<KxCharacterInventory>();
        inventory->WeaponListObject = AssetRef<kx::KxWeaponList>(catalogue);
        inventory->InitialWeapons = {rifle};
        inventory->grenadesCount = 3;
    });
    KxCharacterInventory& inventory = inventoryOf(s);
    ASSERT_TRUE(inventory.characterHUD);
    const kx::KxActorHUD& display = *inventory.characterHUD;
    auto* counter = display.HUDGrenadesCount->getComponent<Text>();
    EXPECT_EQ(counter->text, "3");
    // The text must follow within the call, 3 + 4 = 7, as no step comes between this and the
    // check.
    inventory.LoadGrenades(4);
    EXPECT_EQ(counter->text, "7");

    const KxWeapon& weapon = *inventory.actualWeapon;
    EXPECT_TRUE(weapon.updateHUD);
    // The weapon writes to the text component of this very HUD, so the two pointers must be the
    // same and not just show equal text.
    EXPECT_EQ(weapon.HUDWeaponBullets.get(), display.HUDWeaponBullets->getComponent<Text>());
    EXPECT_EQ(display.HUDWeaponBullets->getComponent<Text>()->text, std::to_string(weapon.Bullets));
    EXPECT_EQ(display.HUDWeaponPicture->getComponentInChildren<Text>()->text, "Rifle");
    // Canvases leave the HUD for the scene root.
    SceneObject* canvas = world->findWithTag("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->node().parentObject(), nullptr);
}

// ---- pickups ---------------------------------------------------------------------------------

TEST_F(InventoryTest, PickupItemTellsThePickupTheActiveSlotAndFacesIt) {
    KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {pistol, rifle}; });
    KxCharacterInventory& inventory = inventoryOf(s);
    inventory.PickupItem(); // nothing at hand
    SceneObject& pickup = world.object("Pickup");
    // The pickup lies higher than the character's base. Its height has to be left out of the turn,
    // or the model would tilt and its forward would not be exactly +x.
    pickup.node().setPosition(Vec3(3, 1, 0));
    auto* receiver = pickup.addComponent<TestPickup>();
    inventory.PickupObj = pickup.ref();
    inventory.PickupItem();
    // The receiver gets the active slot, 1 with two weapons, and gets it only once: the earlier
    // call without a pickup sent nothing.
    EXPECT_EQ(receiver->received, (std::vector<int>{1}));
    EXPECT_TRUE(nearlyEqual(s.model()->node().forward(), Vec3(1, 0, 0), 1e-4f)); // yaw only

    auto& controller = *s.characterController;
    // Puts the controller in the state of a character busy with an object, so that EndPickup has
    // something to undo.
    controller.m_CanMove = false;
    controller.UsingObject = true;
    inventory.EndPickup();
    EXPECT_TRUE(controller.m_CanMove);
    EXPECT_FALSE(controller.UsingObject);
}

TEST_F(InventoryTest, APickupWithoutReceiverLogsAnError) {
    KxCharacter& s = soldier({});
    KxCharacterInventory& inventory = inventoryOf(s);
    inventory.PickupObj = world.object("NotAPickup").ref();
    // Counted as a difference, so errors logged while the character was made do not matter.
    const int errors = world.log().errorCount();
    inventory.PickupItem();
    EXPECT_EQ(world.log().errorCount() - errors, 1);
}

// ---- weapon-arm aim --------------------------------------------------------------------------

TEST_F(InventoryTest, WeaponArmAimsAtTheAimPointOnlyWhileFreeToAim) {
    // Each case starts from a state in which the arm does aim and changes one condition, so a
    // failure points to that condition.
    struct Case {
        const char* label;
        std::function<void(KxCharacter&)> state;
        bool turns;
    } cases[] = {
        {"aiming", [](KxCharacter&) {}, true},
        {"not aiming", [](KxCharacter& c) { c.characterController->Aiming = false; }, false},
        {"reloading", [](KxCharacter& c) { c.characterInventory->actualWeapon->Reloading = true; }, false},
        {"throwing", [](KxCharacter& c) { c.characterInventory->isThrowing = true; }, false},
        {"rolling", [](KxCharacter& c) { c.characterController->Rolling = true; }, false},
        {"arm IK off", [](KxCharacter& c) { c.characterInventory->aimingIK = false; }, false},
    };
    for (const Case& c : cases) {
        KxCharacter& s = soldier([&](KxCharacterInventory& i) {
            i.InitialWeapons = {rifle};
            i.aimingIK = true;
        });
        SceneObject& target = world.object("AimTarget");
        // Ahead and to the side at equal distances, so the direction is far from the arm's forward
        // and a turn cannot be missed. The height of 1.4 is that of RightArm in the model.
        target.node().setPosition(Vec3(5, 1.4f, 5));
        s.characterInventory->actualWeapon->ShootTarget = target.ref();
        s.characterController->Aiming = true;
        // Runs after Aiming is set, since the "not aiming" case has to undo it.
        c.state(s);
        SceneObject* arm = s.characterInventory->WeaponR->node().parentObject();
        const Vec3 before = arm->node().forward();
        // Called directly and not through a step, so that no other update can change the flags or
        // the arm between the two readings.
        s.characterInventory->lateUpdate();
        const Vec3 toTarget = normalizeOrZero(target.node().position() - arm->node().position());
        EXPECT_EQ(nearlyEqual(arm->node().forward(), toTarget, 1e-3f), c.turns) << c.label;
        if (!c.turns) {
            // Not pointing at the target is not enough: the arm must also be left where it was,
            // with no partial turn.
            EXPECT_TRUE(nearlyEqual(arm->node().forward(), before, 1e-5f)) << c.label;
        }
        world->destroyImmediate(s.object());
        world->destroyImmediate(target);
    }
}

// ---- AI and the secondary melee weapon -------------------------------------------------------

TEST_F(InventoryTest, AIInventoryUsesTheAITableAndMarksItsWeapons) {
    // Both kinds use the AI table and mark their weapons as AI weapons; only the friendly flag
    // tells them apart.
    struct Case {
        KxActor::CHT kind;
        bool friendly;
    } cases[] = {{KxActor::CHT::enemy, false}, {KxActor::CHT::friendlyAI, true}};
    for (const Case& c : cases) {
        // The blade is given first although the table lists the rifle first, so the slot order and
        // the table indices differ and cannot be confused.
        KxCharacter& s = soldier([&](KxCharacterInventory& i) { i.InitialWeapons = {blade, rifle}; }, c.kind);
        KxCharacterInventory& inventory = inventoryOf(s);
        EXPECT_TRUE(inventory.AIInventory);
        EXPECT_EQ(slotNames(inventory), (std::vector<std::string>{"AI_Blade", "AI_Rifle"}));
        EXPECT_EQ(inventory.actualWeaponTypes, (std::vector<int>{1, 0})); // indices of the AI table
        for (const KxWeapon* weapon : inventory.slotWeapons()) {
            EXPECT_TRUE(weapon->AIWeapon);
            EXPECT_EQ(weapon->AIFriendlyWeapon, c.friendly);
        }
        world->destroyImmediate(s.object());
    }
}

TEST_F(InventoryTest, SecondaryMeleeWeaponIsHiddenInTheHandWithTheCharactersTeam) {
    // The team is set while the actor is being configured, so the melee weapon made at its start
    // can take it over.
    KxCharacter& s = makeActor<KxCharacter>("Fighter", [&](KxCharacter& c) {
        c.actorPrefab = {model};
        c.useHUD = false;
        c.team = 2;
        addPlayerController(c);
        auto* inventory = c.object().addComponent<KxCharacterInventory>();
        inventory->meleeActive = true;
        inventory->meleeWeapon = blade;
    });
    KxCharacterInventory& inventory = inventoryOf(s);
    SceneObject* melee = inventory.actualMeleeWeapon.get();
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->name(), "secondaryMelee");
    EXPECT_EQ(melee->node().parentObject(), inventory.WeaponR.get());
    // The component is dereferenced without a check, which relies on the blade template having a
    // KxWeapon on its root.
    const KxWeapon& weapon = *melee->getComponent<KxWeapon>();
    EXPECT_TRUE(weapon.hiddenWeapon);
    EXPECT_FALSE(weapon.updateHUD);
    EXPECT_EQ(weapon.team, 2);
    EXPECT_EQ(weapon.Player.get(), s.model());
    // The rate is taken from the weapon itself, 0.8 in the blade template, so another melee weapon
    // brings its own.
    EXPECT_FLOAT_EQ(inventory.meleeRate, weapon.FireRate);
    EXPECT_TRUE(inventory.slotWeapons().empty()); // not a slot weapon
}

} // namespace
