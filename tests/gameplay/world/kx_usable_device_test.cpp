// Usable devices and doors with the shipped player, console and door: keys of each colour
// spent or refused, one use at a time, a target that goes away, labels, door colours and the
// door's opening for each kind of character.

#include "engine/nav/nav_obstacle.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "gameplay/world/world_devices_scene.h"

using namespace engine;
using kx::KxCharacter;
using kx::KxDoorManager;
using kx::KxUsableDevice;
using test::DevicesScene;

namespace {

constexpr float kUseDelay = 1.5f; // the shipped console's

const Vec3 kConsoleAt{3.0f, 0.0f, 0.0f};
const Vec3 kAtConsole{3.0f, 0.0f, -1.0f}; // where a player stands to use it

Color emission(const KxDoorManager& door) {
    return door.DoorPanels.front()->drawnMaterial().getColor("_EmissionColor");
}

void expectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// A locked door 10 m away whose console at kConsoleAt needs `key` and unlocks it.
struct LockedDoor {
    KxDoorManager* door;
    KxUsableDevice* console;
};
LockedDoor lockedDoor(DevicesScene& s, KxUsableDevice::Key key) {
    KxDoorManager& door = s.door(Vec3(0.0f, 0.0f, 10.0f), {{"IsActive", false}});
    const char* names[] = {"None", "Blue", "Yellow", "Red"};
    KxUsableDevice& console = s.console(kConsoleAt, {{"KeyType", names[static_cast<int>(key)]}});
    console.AffectedTarget = door.objectRef();
    return {&door, &console};
}

} // namespace

// Each key colour against each key the player holds: its own colour or a full key opens the
// door and is spent (the colour first); any other key is refused, kept, and the player is freed.
TEST(UsableDeviceTest, AKeyOfTheDevicesColourOrAFullKeyOpensTheDoorAndIsSpent) {
    using Key = KxUsableDevice::Key;
    struct Case {
        Key needed;
        int blue, yellow, red, full;
        bool opens;
        int blueLeft, yellowLeft, redLeft, fullLeft;
    };
    const Case cases[] = {
        {Key::Blue, 1, 0, 0, 0, true, 0, 0, 0, 0},  {Key::Yellow, 0, 1, 0, 0, true, 0, 0, 0, 0},
        {Key::Red, 0, 0, 1, 0, true, 0, 0, 0, 0},   {Key::Red, 0, 0, 0, 1, true, 0, 0, 0, 0},
        {Key::Red, 0, 0, 1, 1, true, 0, 0, 0, 1},   {Key::Red, 1, 1, 0, 0, false, 1, 1, 0, 0},
        {Key::Blue, 0, 1, 1, 0, false, 0, 1, 1, 0}, {Key::Yellow, 0, 0, 0, 0, false, 0, 0, 0, 0},
        {Key::None, 0, 0, 0, 0, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "needs " << static_cast<int>(c.needed) << ", holds " << c.blue
                                        << c.yellow << c.red << c.full);
        DevicesScene s;
        const LockedDoor locked = lockedDoor(s, c.needed);
        KxCharacter& player = s.standingPlayer();
        auto& keys = DevicesScene::inventoryOf(player);
        keys.BlueKeys = c.blue;
        keys.YellowKeys = c.yellow;
        keys.RedKeys = c.red;
        keys.FullKeys = c.full;
        s.walkTo(player, kAtConsole);

        s.pressUse();
        s.world.run(kUseDelay + 0.2f);

        EXPECT_EQ(locked.door->IsActive, c.opens);
        EXPECT_FALSE(player.characterController->UsingObject) << "the user is freed either way";
        EXPECT_TRUE(player.characterController->m_CanMove);
        EXPECT_EQ(keys.BlueKeys, c.blueLeft);
        EXPECT_EQ(keys.YellowKeys, c.yellowLeft);
        EXPECT_EQ(keys.RedKeys, c.redLeft);
        EXPECT_EQ(keys.FullKeys, c.fullLeft);
        EXPECT_EQ(locked.console->KeyType == Key::None, c.opens || c.needed == Key::None);
    }
}

// A second player using the device during a use is refused at once; the first use runs its
// full time from its own start and completes once.
TEST(UsableDeviceTest, ASecondUserDuringAUseIsRefusedAndTheFirstUseKeepsItsTime) {
    DevicesScene s;
    const LockedDoor locked = lockedDoor(s, KxUsableDevice::Key::None);
    KxCharacter& first = s.standingPlayer("Player1", Vec3(0.0f));
    KxCharacter& second = s.standingPlayer("Player2", Vec3(6.0f, 0.0f, 0.0f));
    s.walkTo(first, kAtConsole);
    s.pressUse();
    ASSERT_TRUE(locked.console->InUse);
    s.world.run(1.0f);
    const float timeSoFar = locked.console->InUseTimer;

    // The second player's controller hands itself to the device as its user, as the use input does.
    second.characterController->StartUsingGeneric("Use");
    locked.console->User = second.objectRef();
    locked.console->Use();

    EXPECT_FALSE(second.characterController->UsingObject) << "refused with StopUse";
    EXPECT_EQ(locked.console->User, first.objectRef());
    EXPECT_FLOAT_EQ(locked.console->InUseTimer, timeSoFar);
    EXPECT_TRUE(first.characterController->UsingObject);
    s.world.run(kUseDelay - 1.0f + 0.1f);
    EXPECT_TRUE(locked.door->IsActive);
    EXPECT_FALSE(first.characterController->UsingObject);
    s.world.run(1.0f);
    EXPECT_TRUE(locked.door->IsActive) << "unlocked once, not toggled back";
}

// A use whose target is missing or destroyed during the use still ends and frees its user.
TEST(UsableDeviceTest, AUseWithoutATargetOrWithADestroyedOneEndsAndFreesTheUser) {
    for (const bool destroyedDuringUse : {false, true}) {
        SCOPED_TRACE(destroyedDuringUse ? "destroyed during the use" : "no target");
        DevicesScene s;
        KxUsableDevice& console = s.console(kConsoleAt);
        KxCharacter& player = s.standingPlayer();
        s.walkTo(player, kAtConsole);
        console.AffectedTarget.reset(); // the player standing in it became the target
        SceneObject& target = s.world.object("Target");
        if (destroyedDuringUse) console.AffectedTarget = target.ref();

        s.pressUse();
        ASSERT_TRUE(player.characterController->UsingObject);
        console.AffectedTarget.reset();
        if (destroyedDuringUse) {
            console.AffectedTarget = target.ref();
            s.world->destroy(target);
        }
        s.world.run(kUseDelay + 0.2f);

        EXPECT_FALSE(console.InUse);
        EXPECT_FALSE(player.characterController->UsingObject);
        EXPECT_TRUE(player.characterController->m_CanMove);
    }
}

// The label names the device's own key colour in that colour until the player holds the key
// (or a full key).
TEST(UsableDeviceTest, TheLabelNamesTheDevicesOwnKeyColour) {
    using Key = KxUsableDevice::Key;
    struct Case {
        Key needed;
        const char* label;
        Color color;
    };
    const Case cases[] = {
        {Key::Blue, "Need Blue Key", Color::blue},
        {Key::Yellow, "Need Yellow Key", Color::yellow},
        {Key::Red, "Need Red Key", Color::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DevicesScene s;
        const LockedDoor locked = lockedDoor(s, c.needed);
        KxCharacter& player = s.standingPlayer();
        DevicesScene::inventoryOf(player).RedKeys = c.needed == Key::Red ? 0 : 1; // another colour
        s.walkTo(player, kAtConsole);
        ASSERT_TRUE(locked.console->UseText);
        EXPECT_TRUE(locked.console->MeshSelector->activeSelf());
        EXPECT_EQ(locked.console->UseText->text, c.label);
        EXPECT_EQ(locked.console->UseText->color, c.color);

        DevicesScene::inventoryOf(player).FullKeys = 1;
        s.world.step();
        EXPECT_EQ(locked.console->UseText->text, "Use");
        EXPECT_EQ(locked.console->UseText->color, Color::white);

        s.walkTo(player, Vec3(-6.0f, 0.0f, 0.0f));
        EXPECT_FALSE(locked.console->MeshSelector->activeSelf());
    }
}

// A locked door shows its device's key colour until the key is spent, then its own inactive
// colours again; the second unlock message locks it again.
TEST(UsableDeviceTest, ALockedDoorShowsTheKeyColourUntilTheKeyIsSpent) {
    DevicesScene s;
    const LockedDoor locked = lockedDoor(s, KxUsableDevice::Key::Yellow);
    KxDoorManager& door = *locked.door;
    const Color ownInactive = door.InactiveColor;
    const Color ownLight = door.LightInactiveColor;
    KxCharacter& player = s.standingPlayer();
    const float y = 235.0f / 255.0f;
    expectColor(emission(door), Color(0.8f, 0.8f * y, 0.8f * 4.0f / 255.0f, 0.8f));
    expectColor(door.PanelLights.front()->color, door.LightLockedColor);
    EXPECT_TRUE(door.TargetGameObjects.front()->getComponent<NavObstacle>()->carve);

    DevicesScene::inventoryOf(player).YellowKeys = 1;
    s.walkTo(player, kAtConsole);
    s.input.key("E", true);
    s.world.step();
    s.input.key("E", false);
    EXPECT_FALSE(door.IsActive) << "the key is spent at the start, the door opens at the end";
    expectColor(emission(door), ownInactive);
    expectColor(door.PanelLights.front()->color, ownLight);

    s.world.run(kUseDelay + 0.2f);
    ASSERT_TRUE(door.IsActive);
    expectColor(emission(door), door.ActiveColor);
    EXPECT_FALSE(door.TargetGameObjects.front()->getComponent<NavObstacle>()->carve);

    s.pressUse();
    s.world.run(kUseDelay + 0.2f);
    EXPECT_FALSE(door.IsActive) << "a second completed use locks it again";
}

// Who opens an unlocked door, by tag and setting; nobody opens a locked one. The leaf slides to
// DoorX and back once the character leaves.
TEST(DoorManagerTest, AllowedCharactersOpenAnUnlockedDoorAndItClosesWhenTheyLeave) {
    struct Case {
        const char* tag;
        const char* setting;
        bool allowed;
        bool locked;
        bool opens;
    };
    const Case cases[] = {
        {"Player", "AffectCharacters", true, false, true},
        {"Player", "AffectCharacters", false, false, false},
        {"Enemy", "AffectEnemys", true, false, true},
        {"Enemy", "AffectEnemys", false, false, false},
        {"AIPlayer", "AffectFriendlyAI", true, false, true},
        {"Enemy", "AffectEnemys", true, true, false},
        {"Untagged", "AffectCharacters", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.tag << " " << c.setting << "=" << c.allowed << (c.locked ? " locked" : ""));
        DevicesScene s;
        KxDoorManager& door = s.door(Vec3(0.0f), {{c.setting, c.allowed}, {"IsActive", !c.locked}});
        SceneObject& visitor = s.world.object("Visitor");
        visitor.setTag(c.tag);
        visitor.node().setPosition(Vec3(0.0f, 1.0f, -1.5f));
        visitor.addComponent<BoxCollider>()->size = Vec3(0.5f, 1.8f, 0.5f);
        visitor.addComponent<RigidBody>()->setKinematic(true);
        const Node& leaf = door.TargetGameObjects.front()->node();

        s.world.run(2.0f);
        EXPECT_EQ(door.Action, c.opens);
        EXPECT_NEAR(leaf.localPosition().x, c.opens ? door.DoorX : 0.0f, 0.05f);

        visitor.node().setPosition(Vec3(0.0f, 1.0f, -8.0f));
        s.world.run(2.0f);
        EXPECT_FALSE(door.Action);
        EXPECT_NEAR(leaf.localPosition().x, 0.0f, 0.05f);
    }
}
