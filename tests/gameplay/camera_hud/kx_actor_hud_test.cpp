/*
 * Checks how a player's HUD lays itself out and shows its values, in three settings: widgets built
 * in code, the HUD template on a 1280 x 720 screen, and a player spawned from its template. The
 * tests first wire the widget references, the player number and the split-screen state, then call
 * InitializeHUD, which lays the panels out from them. Expected places are offsets from the
 * authored ones, so the code-built layout cases put the widgets back before each call, while the
 * template cases take a fresh copy. Compass tests also step the world, since distance and facing
 * are worked out per step.
 */
#include "engine/audio/audio_listener.h"
#include "engine/content/content_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/actor_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using kx::KxActorHUD;

namespace {

void expectVec2Near(Vec3 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

void expectVec3Near(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Three colours, so that player 4 falls past the end of the list.
const char* kSettings = R"({"version": 1, "type": "KxPlayerSettings",
  "playerColor": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]]})";

// A HUD built in code from the widgets the layout moves, owned by a player whose controller,
// camera rig (with its listener) and inventory sit on an inactive object that never steps.
class ActorHUDTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        settings = static_cast<kx::KxPlayerSettings*>(
            world->content().loadAssetFromJson("test/player_settings.json", nlohmann::json::parse(kSettings),
                                               kx::KxPlayerSettings::staticType()));
        ASSERT_NE(settings, nullptr);

        // Switched off before the components are added, so they are on an inactive object from the
        // beginning and run no steps during the tests.
        owner.setActive(false);
        controller = owner.addComponent<kx::KxCharacterController>();
        controller->playerSettings = AssetRef<kx::KxPlayerSettings>(settings);
        inventory = owner.addComponent<kx::KxCharacterInventory>();
        // The listener sits on a child of the rig and the controller is given just the rig, so the
        // HUD has to search below it.
        SceneObject& rig = world.object("CameraRig", &owner);
        listener = world.object("Camera", &rig).addComponent<AudioListener>();
        controller->actualCameraPrefab = rig.ref();

        hud = hudObject.addComponent<KxActorHUD>();
        hud->charController = controller;
        hud->characterInventory = inventory;
        hud->HUDHealthBar = widget("Health").ref();
        hud->HUDDamageFullScreen = widget("Flash").ref();
        hud->HUDDamageFullScreen->addComponent<Image>();
        hud->HUDDamageFullScreen->node().setLocalPosition(Vec3(5.0f, -3.0f, 0.0f));
        // The weapon panel is reached as the parent of the bullets bar, so the bar has to be a
        // direct child of the panel.
        SceneObject& panel = widget("WeaponPanel");
        panel.node().setLocalPosition(Vec3(-24.0f, 24.0f, 0.0f));
        hud->HUDWeaponBulletsBar = widget("BulletsBar", &panel).ref();
        hud->weaponAimTarget = widget("AimCross").addComponent<Image>();
        hud->HUDColorBar = widget("ColorBar").ref();
        colorBar = hud->HUDColorBar->addComponent<Image>();
        colorBar->color = Color::white;
    }

    // Without a parent the widget goes directly under the HUD object. The RectTransform is added
    // here, the graphic by the caller.
    SceneObject& widget(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& object = world.object(name, parent ? parent : &hudObject);
        object.addComponent<RectTransform>();
        return object;
    }

    SceneObject& weaponPanel() const { return *hud->HUDWeaponBulletsBar->node().parentObject(); }
    SceneObject& flash() const { return *hud->HUDDamageFullScreen; }
    SceneObject& aimCross() const { return hud->weaponAimTarget->object(); }

    // The order matters: InitializeHUD reads the player number and the split state, so both have
    // to be set before it. It shifts widgets from where they stand, which is why the layout loops
    // restore positions and scales before calling this.
    void initialize(int player, bool split, int players) {
        hud->playerNmb = player;
        hud->SetSplitScreen(split, players);
        hud->InitializeHUD();
    }

    kx::KxPlayerSettings* settings = nullptr;
    SceneObject& owner = world.object("PlayerOwner");
    kx::KxCharacterController* controller = nullptr;
    kx::KxCharacterInventory* inventory = nullptr;
    AudioListener* listener = nullptr;
    SceneObject& hudObject = world.object("Player_HUD");
    KxActorHUD* hud = nullptr;
    Image* colorBar = nullptr;
};

// The width is value / total held between 0.1 and 1: 50 of 100 gives 0.5, 150 of 100 is cut to 1,
// and 1 of 100 would be 0.01 but is raised to 0.1. A total of zero or less gives 0, below the
// usual minimum.
TEST_F(ActorHUDTest, HealthBarKeepsATenthAndDrawsNothingWithoutATotal) {
    struct Case {
        float value;
        float total;
        float width;
    } cases[] = {
        {1, 100, 0.1f}, {150, 100, 1.0f}, {50, 100, 0.5f}, {0, 100, 0.1f}, {10, 0, 0.0f}, {10, -5, 0.0f},
    };
    for (const Case& c : cases) {
        hud->SetHealthBar(c.value, c.total);
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.total);
        expectVec3Near(hud->HUDHealthBar->node().localScale(), Vec3(c.width, 1.0f, 1.0f), "health bar");
    }
}

TEST_F(ActorHUDTest, ExperienceShowsTheShareOfTheNextLevelAndItsNumbers) {
    SceneObject& xp = widget("XpBar");
    hud->HUDXpBar = xp.addComponent<Image>();
    hud->HUDXpText = widget("XpText").addComponent<Text>();
    hud->HUDLvlText = widget("LvlText").addComponent<Text>();
    xp.node().setLocalScale(Vec3(0.7f));
    hud->InitializeHUD();
    // The starting level text is padded, Lvl01, whereas UpdateXP writes the plain number, as in
    // Lvl2.
    EXPECT_EQ(hud->HUDXpText->text, "0/0");
    EXPECT_EQ(hud->HUDLvlText->text, "Lvl01");
    EXPECT_FLOAT_EQ(xp.node().localScale().x, 0.0f);

    struct Case {
        int level, xp, xpMax;
        float width;
        const char* xpText;
        const char* levelText;
    } cases[] = {
        {2, 250, 500, 0.5f, "250/500", "Lvl2"},
        {0, 0, 500, 0.0f, "0/500", "Lvl0"},
        {3, 900, 500, 1.0f, "900/500", "Lvl3"},
        {1, 40, 0, 0.0f, "40/0", "Lvl1"}, // no amount needed: an empty bar, not a division by zero
    };
    // The bar is cut off at 1 but the text is not: 900 of 500 fills the bar and still reads
    // 900/500.
    for (const Case& c : cases) {
        hud->UpdateXP(c.level, c.xp, c.xpMax);
        SCOPED_TRACE(c.xpText);
        expectVec3Near(xp.node().localScale(), Vec3(c.width, 1.0f, 1.0f), "experience bar");
        EXPECT_EQ(hud->HUDXpText->text, c.xpText);
        EXPECT_EQ(hud->HUDLvlText->text, c.levelText);
    }
}

// Here the bar is missing, so the experience display stays off as a whole: neither InitializeHUD
// nor UpdateXP may write to the text that does exist.
TEST_F(ActorHUDTest, ExperienceNeedsBarAndBothTexts) {
    hud->HUDXpText = widget("XpText").addComponent<Text>();
    hud->HUDXpText->text = "designer";
    hud->InitializeHUD();
    hud->UpdateXP(2, 250, 500);
    EXPECT_FALSE(hud->usesXP());
    EXPECT_EQ(hud->HUDXpText->text, "designer");
}

// Weapon panel base (-24, 24) scaled 1, flash at (5, -3) scaled 1, default split offset
// (200, 112) and margins (10, 0): px = -34, py = 24.
TEST_F(ActorHUDTest, SplitScreenPlacesEachPlayersPanelsInItsPartOfTheScreen) {
    // A right-hand part adds the full 200 to px (-34 + 200 = 166) and an upper part adds 112 to py
    // (24 + 112 = 136). Cross and flash move by half of that to either side, 100 and 56: the flash
    // goes from 5 to -95 or 105, and from -3 to 53 or -59.
    struct Case {
        int players, player;
        Vec2 panel, cross;
        // The flash is scaled to 1.01 and halved to 0.505 along each axis on which the player's
        // part is half the screen. Player 1 of 3 has the full width, so just y is halved.
        Vec3 flashScale;
        Vec2 flashAt;
    } cases[] = {
        {2, 1, {-34, 24}, {-100, 0}, {0.505f, 1.01f, 1.01f}, {-95, -3}},
        {2, 2, {166, 24}, {100, 0}, {0.505f, 1.01f, 1.01f}, {105, -3}},
        {3, 1, {-34, 136}, {0, 56}, {1.01f, 0.505f, 1.01f}, {5, 53}},
        {3, 2, {-34, 24}, {-100, -56}, {0.505f, 0.505f, 1.01f}, {-95, -59}},
        {3, 3, {166, 24}, {100, -56}, {0.505f, 0.505f, 1.01f}, {105, -59}},
        {4, 1, {-34, 136}, {-100, 56}, {0.505f, 0.505f, 1.01f}, {-95, 53}},
        {4, 2, {166, 136}, {100, 56}, {0.505f, 0.505f, 1.01f}, {105, 53}},
        {4, 3, {-34, 24}, {-100, -56}, {0.505f, 0.505f, 1.01f}, {-95, -59}},
        {4, 4, {166, 24}, {100, -56}, {0.505f, 0.505f, 1.01f}, {105, -59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " of " << c.players);
        // Undoes the row before: a second layout on top of the first would shift and shrink the
        // widgets twice, and the listener may have been switched off for player 2, 3 or 4.
        weaponPanel().node().setLocalPosition(Vec3(-24.0f, 24.0f, 0.0f));
        weaponPanel().node().setLocalScale(Vec3(1.0f));
        flash().node().setLocalPosition(Vec3(5.0f, -3.0f, 0.0f));
        flash().node().setLocalScale(Vec3(1.0f));
        aimCross().node().setLocalScale(Vec3(1.0f));
        listener->setEnabled(true);

        initialize(c.player, true, c.players);
        expectVec2Near(weaponPanel().node().localPosition(), c.panel, "weapon panel");
        expectVec3Near(weaponPanel().node().localScale(), Vec3(0.9f), "weapon panel scale");
        expectVec2Near(aimCross().node().localPosition(), c.cross, "aim cross");
        expectVec3Near(aimCross().node().localScale(), Vec3(0.5f), "aim cross scale");
        expectVec3Near(flash().node().localScale(), c.flashScale, "flash scale");
        expectVec2Near(flash().node().localPosition(), c.flashAt, "flash position");
        EXPECT_EQ(listener->enabled(), c.player == 1) << "only player 1 hears";
    }
}

// The split layouts cover two to four players. With 1 or 5 the panel still shrinks to 0.9 but
// nothing moves, and player 2 keeps its listener, which a split among two to four would switch
// off.
TEST_F(ActorHUDTest, SplitScreenForOtherPlayerCountsOnlyShrinksTheWeaponPanel) {
    for (int players : {1, 5}) {
        SCOPED_TRACE(players);
        weaponPanel().node().setLocalPosition(Vec3(-24.0f, 24.0f, 0.0f));
        weaponPanel().node().setLocalScale(Vec3(1.0f));
        initialize(2, true, players);
        expectVec2Near(weaponPanel().node().localPosition(), Vec2(-24, 24), "weapon panel");
        expectVec3Near(weaponPanel().node().localScale(), Vec3(0.9f), "weapon panel scale");
        expectVec3Near(aimCross().node().localScale(), Vec3(1.0f), "aim cross scale");
        expectVec3Near(flash().node().localScale(), Vec3(1.0f), "flash scale");
        expectVec2Near(flash().node().localPosition(), Vec2(5, -3), "flash position");
        EXPECT_TRUE(listener->enabled());
    }
}

// Panels step 70 apart from the base: -24 + 70 * (player - 1), so player 3 stands at -24 + 140 =
// 116. The panel does not shrink on a shared screen.
TEST_F(ActorHUDTest, SharedScreenStepsWeaponPanelsApartByPlayer) {
    struct Case {
        int player;
        bool playerHUD;
        float x;
    } cases[] = {
        {1, true, -24}, {2, true, 46},   {3, true, 116},
        {4, true, 186}, {3, false, -24}, // an AI's HUD is not laid out
        {0, true, -24},                  // nor is one without a player number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player);
        weaponPanel().node().setLocalPosition(Vec3(-24.0f, 24.0f, 0.0f));
        hud->charController = c.playerHUD ? controller : nullptr;
        initialize(c.player, false, 4);
        expectVec2Near(weaponPanel().node().localPosition(), Vec2(c.x, 24), "weapon panel");
        expectVec3Near(weaponPanel().node().localScale(), Vec3(1.0f), "weapon panel scale");
        expectVec3Near(aimCross().node().localScale(), Vec3(1.0f), "aim cross scale");
    }
}

TEST_F(ActorHUDTest, InitializeClearsTheDamageFlashToTransparentWhite) {
    auto* image = flash().getComponent<Image>();
    image->color = Color{1.0f, 0.0f, 0.0f, 0.8f};
    // The flash is cleared for a HUD without a controller too, not just for a player's.
    hud->charController = nullptr;
    initialize(1, false, 1);
    EXPECT_EQ(image->color, (Color{1.0f, 1.0f, 1.0f, 0.0f}));
}

TEST_F(ActorHUDTest, ColourBarTakesThePlayersColourWhenTheListHasOne) {
    struct Case {
        int player;
        Color expected;
    } cases[] = {
        {1, {1, 0, 0, 1}},
        {2, {0, 1, 0, 1}},
        {3, {0, 0, 1, 1}},
        {4, Color::white}, // past the list: left as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        // Player numbers count from 1 and the list from 0, so player 2 takes entry 1. The bar is
        // set to white first, otherwise player 4 would show the colour left by player 3.
        colorBar->color = Color::white;
        initialize(c.player, false, 4);
        EXPECT_EQ(colorBar->color, c.expected);
    }
}

TEST_F(ActorHUDTest, MissingLayoutPiecesAreSkipped) {
    // The first pass takes away the listener, panel, flash and cross but leaves the colour bar,
    // whose colour proves that InitializeHUD carried on past the gaps.
    SceneObject& bareRig = world.object("BareRig", &owner);
    controller->actualCameraPrefab = bareRig.ref();
    hud->HUDWeaponBulletsBar.reset();
    hud->HUDDamageFullScreen.reset();
    hud->weaponAimTarget = nullptr;
    initialize(2, true, 2);
    EXPECT_EQ(colorBar->color, (Color{0, 1, 0, 1}));

    controller->playerSettings = AssetRef<kx::KxPlayerSettings>();
    hud->HUDColorBar.reset();
    initialize(3, true, 4);
    EXPECT_EQ(world.log().errorCount(), 0);
    EXPECT_TRUE(listener->enabled()); // the listener of another rig is left alone
}

// The panel is hidden only if the inventory uses quick reload and the marker is set; if either
// condition fails, it stays shown.
TEST_F(ActorHUDTest, QuickReloadPanelIsHiddenAtStartOnlyWhenTheInventoryUsesIt) {
    SceneObject& panel = widget("QuickReload");
    hud->quickReloadPanel = panel.ref();
    hud->quickReloadZone = widget("Zone", &panel).ref();
    SceneObject& marker = widget("Marker", &panel);
    struct Case {
        bool useQuickReload;
        bool withMarker;
        bool visible;
    } cases[] = {{true, true, false}, {false, true, true}, {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.useQuickReload << c.withMarker);
        panel.setActive(true);
        inventory->useQuickReload = c.useQuickReload;
        hud->quickReloadMarker = c.withMarker ? marker.ref() : ObjectRef();
        hud->InitializeHUD();
        EXPECT_EQ(panel.activeSelf(), c.visible);
    }

    // The last row left the marker unset, so these calls also show that the panel can be switched
    // without it. The message has to do the same as the direct call.
    hud->QuickReloadActive(true);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(world->send(hudObject, kx::msg::QuickReloadActive, false));
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(ActorHUDTest, GrenadeCounterShowsTheInventorysGrenades) {
    hud->HUDGrenadesCount = world.object("Grenades", &hudObject).ref();
    auto* counter = hud->HUDGrenadesCount->addComponent<Text>();
    inventory->grenadesCount = 7;
    hud->InitializeHUD();
    EXPECT_EQ(counter->text, "7");
}

TEST_F(ActorHUDTest, PictureShowsTheVehicleOrWeaponAndItsName) {
    SceneObject& picture = widget("Picture");
    auto* image = picture.addComponent<Image>();
    auto* label = widget("Label", &picture).addComponent<Text>();
    hud->HUDWeaponPicture = picture.ref();

    // The argument orders differ: SetVehicleHUD takes the sprite first and the name second,
    // ShowWeapon the name first and the sprite second.
    hud->SetVehicleHUD("hover_tank", "Hover Tank");
    EXPECT_EQ(image->sprite, "hover_tank");
    EXPECT_EQ(label->text, "Hover Tank");
    hud->ShowWeapon("Rifle", "");
    EXPECT_EQ(image->sprite, "");
    EXPECT_EQ(label->text, "Rifle");

    world->destroyImmediate(label->object());
    hud->ShowWeapon("Pistol", "pistol_icon"); // a picture without a text takes the sprite alone
    EXPECT_EQ(image->sprite, "pistol_icon");
}

// Detaching keeps the world position: (3, 0, 1) plus the local (0, 2, 0) is (3, 2, 1). Keeping the
// local values instead would drop the node at (0, 2, 0).
TEST_F(ActorHUDTest, UnparentedNodeKeepsItsWorldPlace) {
    hudObject.node().setPosition(Vec3(3.0f, 0.0f, 1.0f));
    SceneObject& part = world.object("Part", &hudObject);
    part.node().setLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
    hud->UnparentTransforms(part.ref());
    EXPECT_EQ(part.node().parentObject(), nullptr);
    expectVec3Near(part.node().position(), Vec3(3.0f, 2.0f, 1.0f), "world position");
    hud->UnparentTransforms(ObjectRef()); // nothing to detach
}

// The compass at the origin; its target placed along +x.
class CompassTest : public ActorHUDTest {
protected:
    // The base SetUp comes first because it creates hud. ActivateCompass has to follow
    // InitializeHUD, which switches the compass off.
    void SetUp() override {
        ActorHUDTest::SetUp();
        hud->Compass = world.object("Compass", &hudObject).ref();
        hud->CompassDistance = world.object("Distance", &hudObject).addComponent<WorldText>();
        hud->InitializeHUD();
        hud->ActivateCompass(target.ref());
    }
    SceneObject& compass() const { return *hud->Compass; }
    SceneObject& target = world.object("Objective");
};

// Halves round to the even number, so 2.5 reads 2 and 3.5 reads 4. Reaching is judged by the
// unrounded distance: 2.4 shows 2 Mts and stays active, 2.0 ends it. That row must come last,
// because reaching the target clears CompassTarget, and later rows would have nothing to point at.
TEST_F(CompassTest, ShowsTheRoundedDistanceUntilTheTargetIsReached) {
    struct Case {
        float distance;
        const char* text;
        bool active;
    } cases[] = {
        {2.4f, "2 Mts", true},   {2.5f, "2 Mts", true},  {3.5f, "4 Mts", true},
        {12.6f, "13 Mts", true}, {2.0f, "2 Mts", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        target.node().setPosition(Vec3(c.distance, 0.0f, 0.0f));
        world.step();
        EXPECT_EQ(hud->CompassDistance->text, c.text);
        EXPECT_EQ(hud->CompassActive, c.active);
        EXPECT_EQ(compass().activeSelf(), c.active);
        expectVec3Near(compass().node().forward(), Vec3(1.0f, 0.0f, 0.0f), "points at the target");
    }
    EXPECT_FALSE(hud->CompassTarget);
}

// The fixture has already activated the compass, so the first call checks that InitializeHUD hides
// it again.
TEST_F(CompassTest, StartsHiddenAndShowsOnceActivated) {
    hud->InitializeHUD();
    EXPECT_FALSE(compass().activeSelf());
    EXPECT_FALSE(hud->CompassActive);
    hud->ActivateCompass(target.ref());
    EXPECT_TRUE(compass().activeSelf());
}

TEST_F(CompassTest, ALostTargetSwitchesTheCompassOffWithoutFurtherWork) {
    target.node().setPosition(Vec3(0.0f, 0.0f, 8.0f));
    world.step();
    EXPECT_EQ(hud->CompassDistance->text, "8 Mts");
    const Quat facing = compass().node().rotation();
    world->destroyImmediate(target);
    // Two steps, so that any use of the destroyed target after the switch-off would show as a
    // change or a logged error.
    world.step(2);
    EXPECT_FALSE(hud->CompassActive);
    EXPECT_FALSE(compass().activeSelf());
    EXPECT_EQ(hud->CompassDistance->text, "8 Mts");
    EXPECT_EQ(compass().node().rotation(), facing);
    EXPECT_EQ(world.log().errorCount(), 0);
}

// At distance 1 a living owner's compass would write its text and switch off, being within 2. The
// empty text and the flag still set show that the update was skipped.
TEST_F(CompassTest, ADeadOwnersCompassStandsStill) {
    SceneObject& body = world.object("DeadOwner");
    body.setActive(false); // never created: only its death flag is read
    auto* owner = body.addComponent<kx::KxCharacter>();
    owner->isDead = true;
    hud->character = owner;
    target.node().setPosition(Vec3(1.0f, 0.0f, 0.0f));
    world.step();
    EXPECT_TRUE(hud->CompassActive);
    EXPECT_EQ(hud->CompassDistance->text, "");
}

// ---- the HUD template -------------------------------------------------------------------

PixelRect rectOf(const SceneObject& object) {
    return object.getComponent<RectTransform>()->screenRect();
}

// Strict comparisons, so rectangles that merely share an edge do not overlap: {0, 0, 640, 360} and
// {640, 0, 640, 360} are apart because 640 < 640 is false.
bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The HUD template on the default 1280 x 720 screen.
class HUDTemplateTest : public ActorHUDTest {
protected:
    void SetUp() override {
        ActorHUDTest::SetUp();
        hudTemplate = world->content().loadTemplate("templates/hud/actor_hud.json");
        ASSERT_TRUE(hudTemplate);
    }

    // Builds a fresh copy and sets it up in the same order as initialize. The copy stays in the
    // world, so a test that wants one at a time has to destroy it. The null check is an EXPECT
    // because gtest's ASSERT macros return without a value and cannot stand in a function that
    // returns a reference.
    KxActorHUD& instantiate(int player, bool split, int players) {
        SceneObject* copy = world->instantiate(hudTemplate);
        EXPECT_NE(copy, nullptr);
        auto* made = copy->getComponent<KxActorHUD>();
        made->charController = controller;
        made->characterInventory = inventory;
        made->playerNmb = player;
        made->SetSplitScreen(split, players);
        made->InitializeHUD();
        return *made;
    }

    static SceneObject& panelOf(const KxActorHUD& made) {
        return *made.HUDWeaponBulletsBar->node().parentObject();
    }

    TemplateRef hudTemplate;
};

// The corner kept free for the stick on a one-player screen; the shared-screen test does not apply
// it.
const PixelRect kStickArea{0, 0, 300, 300};

TEST_F(HUDTemplateTest, EveryWidgetItNamesResolves) {
    KxActorHUD& made = instantiate(1, false, 1);
    // Several rows ask for a component on the named object as well, since a reference to the wrong
    // object would otherwise pass.
    const std::pair<const char*, bool> fields[] = {
        {"followPlayerHUD", made.followPlayerHUD.valid()},
        {"Compass", made.Compass.valid()},
        {"CompassDistance", made.CompassDistance.valid()},
        {"HUDHealthBar", made.HUDHealthBar.valid()},
        {"HUDStaminaBar", made.HUDStaminaBar.valid()},
        {"HUDDamageFullScreen", made.HUDDamageFullScreen && made.HUDDamageFullScreen->getComponent<Image>()},
        {"HUDWeaponPicture", made.HUDWeaponPicture && made.HUDWeaponPicture->getComponent<Image>() &&
                                 made.HUDWeaponPicture->getComponentInChildren<Text>(true)},
        {"HUDWeaponBullets", made.HUDWeaponBullets && made.HUDWeaponBullets->getComponent<Text>()},
        {"HUDWeaponBulletsBar", made.HUDWeaponBulletsBar && made.HUDWeaponBulletsBar->getComponent<Image>()},
        {"HUDWeaponClips", made.HUDWeaponClips && made.HUDWeaponClips->getComponent<Text>()},
        {"HUDUseHelper", made.HUDUseHelper && made.HUDUseHelper->getComponentInChildren<Text>(true)},
        {"HUDColorBar", made.HUDColorBar && made.HUDColorBar->getComponent<Image>()},
        {"HUDGrenadesIcon", made.HUDGrenadesIcon.valid()},
        {"HUDGrenadesCount", made.HUDGrenadesCount && made.HUDGrenadesCount->getComponent<Text>()},
        {"quickReloadPanel", made.quickReloadPanel.valid()},
        {"quickReloadMarker",
         made.quickReloadMarker && made.quickReloadMarker->getComponent<RectTransform>()},
        {"quickReloadZone", made.quickReloadZone && made.quickReloadZone->getComponent<RectTransform>()},
        {"HUDXpText", made.HUDXpText.valid()},
        {"HUDLvlText", made.HUDLvlText.valid()},
        {"HUDXpBar", made.HUDXpBar.valid()},
        {"Canvases",
         made.Canvases.size() == 1 && made.Canvases[0] && made.Canvases[0]->getComponent<Canvas>()},
        {"weaponAimTarget", made.weaponAimTarget.valid()},
    };
    for (const auto& [name, resolved] : fields)
        EXPECT_TRUE(resolved) << name;
    EXPECT_TRUE(made.usesXP());
    EXPECT_EQ(world.log().errorCount(), 0);
    EXPECT_EQ(world.log().warningCount(), 0);
}

TEST_F(HUDTemplateTest, ShapesTheWeaponAndTheCharacterCodeRelyOn) {
    KxActorHUD& made = instantiate(1, false, 1);
    // The weapon places marker and zone along a 46-unit bar, from its left end.
    SceneObject& bar = *made.quickReloadPanel;
    // The weapon's constant and the template's width have to agree, or marker and zone would be
    // placed on a scale that differs from the bar drawn.
    EXPECT_FLOAT_EQ(bar.getComponent<RectTransform>()->size.x, kx::KxWeapon::kReloadBarLength);
    // An anchor of 0 measures x from the bar's left end; as direct children both parts use the bar
    // as their frame.
    for (SceneObject* part : {made.quickReloadMarker.get(), made.quickReloadZone.get()}) {
        EXPECT_EQ(part->node().parentObject(), &bar) << part->name();
        EXPECT_FLOAT_EQ(part->getComponent<RectTransform>()->anchorMin.x, 0.0f) << part->name();
    }
    // With the pivot at the left edge, the zone's position is its beginning and its width extends
    // to the right.
    EXPECT_FLOAT_EQ(made.quickReloadZone->getComponent<RectTransform>()->pivot.x, 0.0f);
    // A dead player's panels go with the flash's parent and the picture's grandparent.
    SceneObject* pictureHolder = made.HUDWeaponPicture->node().parentObject();
    EXPECT_EQ(pictureHolder->node().parentObject(), &panelOf(made));
    // The flash needs a holder of its own: if its parent were the canvas, hiding that parent would
    // take the entire HUD away.
    EXPECT_NE(made.HUDDamageFullScreen->node().parentObject(), made.Canvases[0].get());
    // Hidden until asked for: the compass, the aim cross (third person only), the use hint and
    // the reload bar.
    EXPECT_FALSE(made.Compass->activeSelf());
    EXPECT_FALSE(made.weaponAimTarget->object().activeSelf());
    EXPECT_FALSE(made.HUDUseHelper->activeSelf());
    EXPECT_FALSE(bar.activeSelf());
}

TEST_F(HUDTemplateTest, LeavesTheStickAndTheButtonsRoom) {
    KxActorHUD& made = instantiate(1, false, 1);
    made.quickReloadPanel->setActive(true);
    made.HUDUseHelper->setActive(true);
    made.weaponAimTarget->object().setActive(true);
    const PixelRect panel = rectOf(panelOf(made));
    EXPECT_NEAR(panel.x + panel.width, 1280.0f - 24.0f, 1e-3f);
    EXPECT_NEAR(panel.y, 24.0f, 1e-3f);
    // The button area runs from the panel's left edge to the screen's right edge and from the
    // panel's far edge to y = 330. With the panel starting at 24, the height check below leaves
    // the panel less than 330 - 24 - 150 = 156.
    const PixelRect buttons{panel.x, panel.y + panel.height, 1280.0f - panel.x,
                            330.0f - panel.y - panel.height};
    ASSERT_GT(buttons.height, 150.0f);
    const PixelRect status = rectOf(*made.HUDHealthBar->node().parentObject());
    EXPECT_LT(status.x, 100.0f);
    EXPECT_GT(status.y, 500.0f);
    const PixelRect screen{0, 0, 1280, 720};
    for (Graphic* graphic : made.Canvases[0]->getComponentsInChildren<Graphic>(true)) {
        const PixelRect r = graphic->screenRect();
        // The flash is there to cover the screen, so the rules about free areas cannot apply to it
        // or its siblings.
        if (graphic->object().node().isDescendantOf(*made.HUDDamageFullScreen->node().parentObject()))
            continue;
        SCOPED_TRACE(graphic->object().name());
        EXPECT_GT(r.height, 0.0f);
        EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.x + r.width <= screen.width &&
                    r.y + r.height <= screen.height);
        EXPECT_FALSE(overlaps(r, kStickArea));
        EXPECT_FALSE(overlaps(r, buttons));
    }
}

TEST_F(HUDTemplateTest, SplitScreenKeepsEachWeaponPanelInItsPlayersQuarter) {
    struct Case {
        int players, player;
        // The parts divide 1280 x 720 into halves of 640 and 360; player 1 of 3 has the full width
        // of its row.
        PixelRect part;
    } cases[] = {
        {2, 1, {0, 0, 640, 720}},     {2, 2, {640, 0, 640, 720}}, {3, 1, {0, 360, 1280, 360}},
        {3, 2, {0, 0, 640, 360}},     {3, 3, {640, 0, 640, 360}}, {4, 1, {0, 360, 640, 360}},
        {4, 2, {640, 360, 640, 360}}, {4, 3, {0, 0, 640, 360}},   {4, 4, {640, 0, 640, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " of " << c.players);
        KxActorHUD& made = instantiate(c.player, true, c.players);
        const PixelRect panel = rectOf(panelOf(made));
        EXPECT_GE(panel.x, c.part.x);
        EXPECT_GE(panel.y, c.part.y);
        EXPECT_LE(panel.x + panel.width, c.part.x + c.part.width);
        EXPECT_LE(panel.y + panel.height, c.part.y + c.part.height);
        made.weaponAimTarget->object().setActive(true);
        const PixelRect cross = made.weaponAimTarget->screenRect();
        // The cross marks the middle of the player's own part: for {640, 0, 640, 360} that is
        // (960, 180).
        EXPECT_NEAR(cross.x + cross.width / 2, c.part.x + c.part.width / 2, 1e-2f);
        EXPECT_NEAR(cross.y + cross.height / 2, c.part.y + c.part.height / 2, 1e-2f);
        const PixelRect flashRect = rectOf(*made.HUDDamageFullScreen);
        EXPECT_NEAR(flashRect.x + flashRect.width / 2, c.part.x + c.part.width / 2, 1e-2f);
        // The flash may reach past its part but must not fall short, which would leave an
        // uncovered rim.
        EXPECT_GE(flashRect.width, c.part.width);
        EXPECT_GE(flashRect.height, c.part.height);
        world->destroyImmediate(made.object());
    }
}

// Several players on one screen play with game pads, so the stick's corner may be used; their
// weapon panels and their status panels sit side by side, each on the screen.
TEST_F(HUDTemplateTest, SharedScreenPanelsSitSideBySide) {
    std::vector<PixelRect> weapons, statuses;
    for (int player = 1; player <= 4; ++player) {
        KxActorHUD& made = instantiate(player, false, 4);
        weapons.push_back(rectOf(panelOf(made)));
        ASSERT_TRUE(made.statusPanel);
        statuses.push_back(rectOf(*made.statusPanel));
    }
    for (const std::vector<PixelRect>* panels : {&weapons, &statuses}) {
        for (size_t i = 0; i < panels->size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << (panels == &weapons ? "weapon" : "status") << " panel " << i + 1);
            const PixelRect& panel = (*panels)[i];
            EXPECT_GE(panel.x, 0.0f);
            EXPECT_LE(panel.x + panel.width, 1280.0f);
            // Starting at i + 1 compares each pair once, six pairs for four players, and never a
            // panel with itself.
            for (size_t j = i + 1; j < panels->size(); ++j)
                EXPECT_FALSE(overlaps(panel, (*panels)[j])) << "with player " << j + 1;
        }
    }
}

// The player template with a rifle and a pistol, placed as a level places it and laid out as
// the director lays it out.
class PlayerHUDTest : public ::testing::Test, public test::ActorFixture {
protected:
    // The level is switched off while the copy is made, so the weapon list and the initial weapons
    // are in place before the player starts. Switching it on starts the player, and the HUD is
    // expected to exist right after that, before a step.
    void SetUp() override {
        SceneObject& level = world.object("Level");
        level.setActive(false);
        InstantiateOptions options;
        options.parent = &level;
        SceneObject* copy =
            world->instantiate(world->content().loadTemplate("templates/characters/player.json"), options);
        ASSERT_NE(copy, nullptr);
        auto* items = copy->getComponent<kx::KxCharacterInventory>();
        items->WeaponListObject =
            AssetRef<kx::KxWeaponList>(world->content().asset<kx::KxWeaponList>("settings/weapon_list.json"));
        items->InitialWeapons = {world->content().loadTemplate("templates/weapons/rifle.json"),
                                 world->content().loadTemplate("templates/weapons/pistol.json")};
        level.setActive(true);
        player = copy->getComponent<kx::KxCharacter>();
        ASSERT_TRUE(player->actualHUD);
        hud = player->actualHUD.get();
        hud->InitializeHUD();
        world.step();
    }

    std::string weaponName() const { return hud->HUDWeaponPicture->getComponentInChildren<Text>(true)->text; }

    kx::KxCharacter* player = nullptr;
    KxActorHUD* hud = nullptr;
};

TEST_F(PlayerHUDTest, ShowsTheEquippedWeaponItsAmmunitionAndThePlayersColour) {
    kx::KxCharacterInventory& items = *player->characterInventory;
    kx::KxWeapon* rifle = items.activeSlotWeapon();
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(weaponName(), rifle->WeaponName);
    EXPECT_EQ(hud->HUDWeaponBullets->getComponent<Text>()->text, std::to_string(rifle->ActualBullets));
    EXPECT_EQ(hud->HUDGrenadesCount->getComponent<Text>()->text, std::to_string(items.grenadesCount));
    // The player takes the first colour of its settings; at throws on an empty list instead of
    // reading past it.
    EXPECT_EQ(hud->HUDColorBar->getComponent<Image>()->color,
              player->characterController->playerSettings->playerColor.at(0));
    EXPECT_FALSE(hud->quickReloadPanel->activeSelf());

    items.ChangeWeapon();
    world.step();
    kx::KxWeapon* pistol = items.activeSlotWeapon();
    // Guards the next comparison: if the slot had not changed, the name check would pass without
    // proving anything.
    ASSERT_NE(pistol, rifle);
    EXPECT_EQ(weaponName(), pistol->WeaponName);
    EXPECT_EQ(world.log().errorCount(), 0);
}

} // namespace
