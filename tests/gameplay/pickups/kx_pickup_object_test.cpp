#include "engine/render/renderer.h"
#include "engine/ui/world_text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/pickups/kx_pickup_ammo.h"
#include "gameplay/pickups/kx_pickup_grenades.h"
#include "gameplay/pickups/kx_pickup_health.h"
#include "gameplay/pickups/kx_pickup_key.h"
#include "gameplay/pickups/kx_pickup_weapon.h"
#include "gameplay/weapons/kx_weapon.h"
#include "pickup_fixture.h"

#include <functional>

using namespace engine;
using kx::KxCharacter;
using kx::KxCharacterInventory;
using kx::KxPickupObject;
using kx::KxWeapon;

namespace {

const Vec3 kAside{5.0f, 0.0f, 0.0f}; // a place the player does not stand on

using test::PickupScene;

// The player standing in `pickup`'s trigger, recorded as its taker.
KxCharacter& playerIn(PickupScene& s, KxPickupObject& pickup) {
    KxCharacter& player = s.standingPlayer();
    s.walkTo(player, pickup.node().position());
    EXPECT_EQ(pickup.Player.get(), &player.object());
    EXPECT_EQ(PickupScene::inventoryOf(player).PickupObj.get(), &pickup.object());
    return player;
}

// Whether the pickup is gone once the frame has ended.
bool goneAfterFrame(PickupScene& s, const ObjectRef& pickup) {
    s.world.step();
    return !pickup;
}

KxCharacterInventory& inventoryOf(KxCharacter& player) {
    return PickupScene::inventoryOf(player);
}

// ---- effects -------------------------------------------------------------------------------------

// Each kind, taken by the inventory's own message, changes what its table says and nothing
// else it could reach; every kind tells the objectives once and goes.
TEST(PickupTest, EachKindGivesItsEffectToTheTakersInventory) {
    struct Case {
        const char* file;
        const char* kind;
        const char* fields;
        std::function<void(KxCharacter&)> before;
        std::function<void(KxCharacter&)> check;
    } cases[] = {
        {"ammo.json", "KxPickupAmmo", R"({"LoadType": "Small"})",
         [](KxCharacter& p) {
             inventoryOf(p).ChangeToWeapon(0);
             KxWeapon& rifle = *inventoryOf(p).activeSlotWeapon();
             rifle.ActualBullets = 2;
             rifle.ActualClips = 1;
         },
         [](KxCharacter& p) {
             // A quarter of the rifle's 3 spare clips rounds down to none; the clip is full. The
             // pistol in the other slot is left alone.
             const KxWeapon& rifle = *inventoryOf(p).Weapon[0];
             EXPECT_EQ(rifle.ActualBullets, rifle.Bullets);
             EXPECT_EQ(rifle.ActualClips, 0);
             EXPECT_EQ(inventoryOf(p).Weapon[1]->ActualClips, inventoryOf(p).Weapon[1]->Clips);
         }},
        {"ammo.json", "KxPickupAmmo", R"({"LoadType": "Full"})",
         [](KxCharacter& p) { inventoryOf(p).activeSlotWeapon()->ActualClips = 0; },
         [](KxCharacter& p) {
             const KxWeapon& rifle = *inventoryOf(p).activeSlotWeapon();
             EXPECT_EQ(rifle.ActualClips, rifle.Clips);
         }},
        {"grenades.json",
         "KxPickupGrenades",
         R"({"quantity": 3})",
         {},
         [](KxCharacter& p) { EXPECT_EQ(inventoryOf(p).grenadesCount, 8); }},
        {"grenades.json",
         "KxPickupGrenades",
         R"({"quantity": 8})",
         {},
         [](KxCharacter& p) { EXPECT_EQ(inventoryOf(p).grenadesCount, inventoryOf(p).maxGrenades); }},
        {"health.json", "", "{}", [](KxCharacter& p) { p.SetHealth(7); },
         [](KxCharacter& p) { EXPECT_EQ(p.ActualHealth, p.Health); }},
        {"key.json",
         "KxPickupKey",
         R"({"KeyType": "Yellow"})",
         {},
         [](KxCharacter& p) {
             const KxCharacterInventory& items = inventoryOf(p);
             EXPECT_EQ(items.YellowKeys, 1);
             EXPECT_EQ(items.BlueKeys + items.RedKeys + items.FullKeys, 0);
         }},
        {"key.json",
         "KxPickupKey",
         R"({"KeyType": "Full"})",
         {},
         [](KxCharacter& p) { EXPECT_EQ(inventoryOf(p).FullKeys, 1); }},
        {"weapon_rocket_launcher.json",
         "",
         "{}",
         {},
         [](KxCharacter& p) {
             // Both slots were full: the launcher takes the active one.
             const KxCharacterInventory& items = inventoryOf(p);
             EXPECT_EQ(items.actualWeaponTypes[items.ActiveWeapon], PickupScene::kRocketLauncherType);
             EXPECT_EQ(items.activeSlotWeapon()->WeaponName, "RocketLauncher");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.fields);
        PickupScene s;
        KxPickupObject& pickup = s.place(c.file, Vec3(0.0f), c.kind, c.fields);
        const ObjectRef taken = pickup.objectRef();
        KxCharacter& player = s.standingPlayer();
        s.walkTo(player, Vec3(0.0f));
        ASSERT_EQ(pickup.Player.get(), &player.object());
        if (c.before) c.before(player);
        inventoryOf(player).PickupItem();
        c.check(player);
        EXPECT_EQ(s.counter->targets, 1);
        EXPECT_EQ(s.counter->collected, 1);
        EXPECT_FALSE(s.counter->collectedBeforeTarget);
        s.world.step();
        EXPECT_FALSE(taken);
        EXPECT_EQ(s.world.log().errorCount(), 0);
    }
}

// An ammunition pickup reads the slot it is given: a slot outside the inventory or an empty
// one gives nothing, and the pickup is still used up.
TEST(PickupTest, AmmunitionForAnActiveSlotWithoutAWeaponGivesNothingAndIsStillTaken) {
    for (int slot : {-1, 2, 99}) {
        SCOPED_TRACE(slot);
        PickupScene s;
        KxPickupObject& pickup = s.place("ammo.json", Vec3(0.0f));
        const ObjectRef taken = pickup.objectRef();
        KxCharacter& player = s.standingPlayer();
        s.walkTo(player, Vec3(0.0f));
        for (const Ref<KxWeapon>& weapon : inventoryOf(player).Weapon)
            weapon->ActualClips = 0;
        s.world->send(pickup.object(), kx::msg::PickupObjectNow, slot, true);
        for (const Ref<KxWeapon>& weapon : inventoryOf(player).Weapon)
            EXPECT_EQ(weapon->ActualClips, 0);
        EXPECT_EQ(s.counter->collected, 1);
        s.world.step();
        EXPECT_FALSE(taken);
    }
}

TEST(PickupTest, AWeaponTypeTheListDoesNotHoldChangesNoSlotAndIsStillTaken) {
    PickupScene s;
    auto& pickup = s.place<kx::KxPickupWeapon>("weapon_rifle.json", Vec3(0.0f), "KxPickupWeapon",
                                               R"({"WeaponType": "IceThrower"})");
    const ObjectRef taken = pickup.objectRef();
    KxCharacter& player = playerIn(s, pickup);
    const std::vector<int> before = inventoryOf(player).actualWeaponTypes;
    inventoryOf(player).PickupItem();
    EXPECT_EQ(inventoryOf(player).actualWeaponTypes, before);
    EXPECT_EQ(s.world.log().warningCount(), 1);
    EXPECT_TRUE(goneAfterFrame(s, taken));
}

// ---- the take ------------------------------------------------------------------------------------

// The player takes what it stands on with the take input, or on touch when it picks up
// automatically; a pickup placed after the player (as a spawner places one) is taken on touch too.
TEST(PickupTest, ThePlayerTakesAPickupWithTheTakeInputOrOnTouch) {
    struct Case {
        const char* label;
        bool automatic;
        bool placedFirst;
    } cases[] = {
        {"take input", false, true},
        {"on touch, pickup older than the player", true, true},
        {"on touch, pickup newer than the player", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PickupScene s;
        const Vec3 at{0.0f, 0.0f, 3.0f};
        KxPickupObject* pickup = c.placedFirst ? &s.place("grenades.json", at) : nullptr;
        KxCharacter& player =
            s.standingPlayer("Player1", Vec3(0.0f), c.automatic ? R"({"AutoPickupItems": true})" : "{}");
        if (!pickup) pickup = &s.place("grenades.json", at);
        const ObjectRef taken = pickup->objectRef();
        const int grenades = inventoryOf(player).grenadesCount;

        s.walkTo(player, at + Vec3(0.0f, 0.0f, 0.3f), 4);
        if (!c.automatic) {
            EXPECT_TRUE(taken) << "taken without the input";
            s.input.key("E", true);
            s.world.step();
            s.input.key("E", false);
            EXPECT_TRUE(player.characterController->UsingObject);
        }
        s.world.step();
        EXPECT_FALSE(taken);
        EXPECT_EQ(inventoryOf(player).grenadesCount, grenades + 3);
        EXPECT_EQ(s.counter->collected, 1);
    }
}

// The second take before the end-of-frame destruction finds the pickup already taken.
TEST(PickupTest, TwoTakesInOneFrameGiveAndCountOnce) {
    PickupScene s;
    KxPickupObject& pickup = s.place("grenades.json", Vec3(0.0f));
    const ObjectRef taken = pickup.objectRef();
    KxCharacter& player = playerIn(s, pickup);
    inventoryOf(player).PickupItem();
    inventoryOf(player).PickupItem();
    EXPECT_TRUE(pickup.taken());
    EXPECT_EQ(inventoryOf(player).grenadesCount, 8);
    EXPECT_EQ(s.counter->targets, 1);
    EXPECT_EQ(s.counter->collected, 1);
    EXPECT_TRUE(goneAfterFrame(s, taken));
}

// Nobody in the trigger: the take is refused and the pickup stays for the next player.
TEST(PickupTest, ATakeWithNobodyInTheTriggerIsRefusedAndThePickupStays) {
    PickupScene s;
    KxPickupObject& pickup = s.place("health.json", kAside);
    const ObjectRef kept = pickup.objectRef();
    KxCharacter& player = s.standingPlayer();
    s.world->send(pickup.object(), kx::msg::PickupObjectNow, 0, true);
    EXPECT_FALSE(pickup.taken());
    EXPECT_EQ(s.counter->collected, 0);
    EXPECT_FALSE(goneAfterFrame(s, kept));

    player.SetHealth(1);
    s.walkTo(player, kAside);
    inventoryOf(player).PickupItem();
    EXPECT_EQ(player.ActualHealth, player.Health);
    EXPECT_TRUE(goneAfterFrame(s, kept));
}

// ---- marker and name ------------------------------------------------------------------------------

// Each kind names itself when the director initialises it; the label shows the name.
TEST(PickupTest, InitializeNamesEachKindAndWritesTheLabel) {
    struct Case {
        const char* file;
        const char* kind;
        const char* fields;
        std::vector<std::string> weaponNames;
        const char* name;
    } cases[] = {
        {"ammo.json", "KxPickupAmmo", R"({"LoadType": "Small"})", {}, "Small Ammo"},
        {"ammo.json", "KxPickupAmmo", R"({"LoadType": 2})", {}, "Medium Ammo"},
        {"ammo.json", "KxPickupAmmo", R"({"LoadType": "Full"})", {}, "Full Ammo"},
        {"grenades.json", "KxPickupGrenades", R"({"quantity": 3})", {}, "Grenades x3"},
        {"health.json", "", "{}", {}, "Health Pack"},
        {"key.json", "KxPickupKey", R"({"KeyType": "Red"})", {}, "Red"},
        {"weapon_rifle.json", "", "{}", {"Pistol", "Rifle", "FanGun"}, "Rifle"},
        // Past the end of the names, or without names, the name stays as it was.
        {"weapon_rifle.json",
         "KxPickupWeapon",
         R"({"WeaponType": "IceThrower"})",
         {"Pistol", "Rifle"},
         "item"},
        {"weapon_rifle.json", "", "{}", {}, "item"},
    };
    PickupScene s;
    kx::KxPlayerSettings& colours =
        s.settings(R"({"showPickupText": true, "PickupTextColor": [1, 0.5, 0, 1]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.fields);
        KxPickupObject& pickup = s.place(c.file, kAside, c.kind, c.fields);
        pickup.ColorSetup = AssetRef<kx::KxPlayerSettings>(&colours);
        pickup.weaponNames = c.weaponNames;
        pickup.Initialize();
        EXPECT_EQ(pickup.itemName, c.name);
        ASSERT_TRUE(pickup.UseText);
        EXPECT_EQ(pickup.UseText->text, c.name);
        EXPECT_EQ(pickup.UseText->color, colours.PickupTextColor);
        EXPECT_FALSE(pickup.UseText->enabled());
    }
}

TEST(PickupTest, ALoadTypeIsReadByNameOrDivisorAndAnythingElseIsRefused) {
    PickupScene s;
    for (const char* bad : {R"({"LoadType": 3})", R"({"LoadType": "Half"})", R"({"LoadType": true})"}) {
        nlohmann::json component = nlohmann::json::parse(bad);
        component["type"] = "KxPickupAmmo";
        nlohmann::json json = {{"version", 1}};
        json["root"] = {{"template", "templates/pickups/ammo.json"},
                        {"components", nlohmann::json::array({component})}};
        EXPECT_FALSE(
            s.world->content().loadTemplateFromJson("test/bad_" + std::to_string(s.serial++) + ".json", json))
            << bad;
        EXPECT_NE(s.contentError().find("LoadType"), std::string::npos) << s.contentError();
    }
    auto& divisor = s.place<kx::KxPickupAmmo>("ammo.json", kAside, "KxPickupAmmo", R"({"LoadType": 4})");
    EXPECT_EQ(divisor.LoadType, kx::KxPickupAmmo::Ammo::Small);
}

// A player in the trigger lights the marker in the active colour and shows the name; leaving
// hides both, even for a marker that is always shown, and forgets the player.
TEST(PickupTest, APlayerInTheTriggerHighlightsThePickupUntilItLeaves) {
    for (bool always : {false, true}) {
        SCOPED_TRACE(always ? "always shown" : "shown when near");
        PickupScene s;
        kx::KxPlayerSettings& colours =
            s.settings(std::string(R"({"showPickupText": true, "AlwaysShowPickups": )") +
                       (always ? "true" : "false") + "}");
        KxPickupObject& pickup = s.place("key.json", kAside);
        pickup.ColorSetup = AssetRef<kx::KxPlayerSettings>(&colours);
        pickup.Initialize();
        KxCharacter& player = s.standingPlayer();
        Renderer& marker = *pickup.MeshSelector;
        const WorldText& label = *pickup.UseText;
        EXPECT_EQ(pickup.object().tag(), kx::tag::Pickup);
        EXPECT_EQ(marker.enabled(), always);
        EXPECT_EQ(marker.material().getColor(KxPickupObject::kMarkerColor), colours.InactivePickupColor);
        EXPECT_FALSE(label.enabled());

        s.walkTo(player, kAside);
        EXPECT_TRUE(marker.enabled());
        EXPECT_TRUE(pickup.activeColor);
        EXPECT_EQ(marker.material().getColor(KxPickupObject::kMarkerColor), colours.ActivePickupColor);
        EXPECT_TRUE(label.enabled());
        EXPECT_EQ(pickup.Player.get(), &player.object());

        s.walkTo(player, Vec3(0.0f));
        EXPECT_FALSE(marker.enabled());
        EXPECT_FALSE(pickup.activeColor);
        EXPECT_EQ(marker.material().getColor(KxPickupObject::kMarkerColor), colours.InactivePickupColor);
        EXPECT_FALSE(label.enabled());
        EXPECT_FALSE(pickup.Player);
    }
}

// Two players inside: the one processed last in a contact step is the taker; when one leaves,
// the next step records the one still inside, and the last to leave clears the taker.
TEST(PickupTest, WithTwoPlayersInsideTheLastProcessedTakesAndTheLastToLeaveClearsIt) {
    PickupScene s;
    KxPickupObject& pickup = s.place("health.json", kAside);
    KxCharacter& first = s.standingPlayer("Player1", Vec3(-3.0f, 0.0f, 0.0f));
    KxCharacter& second = s.standingPlayer("Player2", Vec3(3.0f, 0.0f, 3.0f));
    PickupScene::modelOf(second).node().setPosition(kAside + Vec3(0.2f, 0.0f, 0.0f));
    s.walkTo(first, kAside + Vec3(-0.2f, 0.0f, 0.0f));
    EXPECT_EQ(pickup.Player.get(), &second.object());

    s.walkTo(second, Vec3(3.0f, 0.0f, 3.0f), 2);
    EXPECT_EQ(pickup.Player.get(), &first.object());
    s.walkTo(first, Vec3(-3.0f, 0.0f, 0.0f), 2);
    EXPECT_FALSE(pickup.Player);
}

// Without settings a pickup still works: no colours, no name on its label.
TEST(PickupTest, WithoutSettingsThePickupStillWorksWithoutColoursOrName) {
    PickupScene s;
    KxPickupObject& pickup = s.place("grenades.json", Vec3(0.0f));
    pickup.Initialize();
    EXPECT_EQ(pickup.itemName, "Grenades x3");
    const Color tint = pickup.MeshSelector->material().getColor(KxPickupObject::kMarkerColor);
    const ObjectRef taken = pickup.objectRef();
    KxCharacter& player = playerIn(s, pickup);
    EXPECT_EQ(pickup.MeshSelector->material().getColor(KxPickupObject::kMarkerColor), tint);
    EXPECT_FALSE(pickup.UseText->enabled());
    inventoryOf(player).PickupItem();
    EXPECT_EQ(inventoryOf(player).grenadesCount, 8);
    EXPECT_TRUE(goneAfterFrame(s, taken));
}

} // namespace
