/*
 * Drives the main menu with simulated keys, stick and pointer, and checks the entries it builds,
 * the highlighted one, the chosen game type and the scene that follows. One group of tests opens
 * the real menu scene; the other assembles menus and a scene link in code to reach incomplete
 * setups. Input and scene changes are followed by world steps before the results are read. The
 * chosen game type is read back from the shared settings.
 */
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/world_text.h"
#include "gameplay/game/kx_main_menu.h"
#include "gameplay/game/kx_title_id.h"
#include "gameplay/game/menu_messages.h"
#include "gameplay/game/scene_link.h"
#include "menu_scene_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace engine;
using kx::KxMainMenu;
using kx::KxPlayerSettings;

// Opens the menu scene for each test and finds the menu in it; without a menu the set-up fails
// before a test can use the reference.
class MainMenuTest : public test::MenuScene {
protected:
    void SetUp() override {
        open("MainMenu");
        menu = world->findComponent<KxMainMenu>();
        ASSERT_TRUE(menu);
    }
    // Collects every entry drawn in the selected colour instead of stopping at the first, so a
    // highlight left behind on an old entry shows up as a second index.
    std::vector<int> selectedEntries() {
        std::vector<int> out;
        for (const ObjectRef& entry : menu->actualMenus) {
            const auto* text = entry->getComponent<WorldText>();
            if (text->color == sharedSettings().SelectedTextColor)
                out.push_back(entry->getComponent<kx::KxTitleID>()->menuID);
        }
        return out;
    }
    // Projects the entry's position through the menu's own camera and drops the depth, giving the
    // point where the pointer has to be to hit that entry.
    Vec2 screenPointOf(int entry) {
        const Camera* camera = menu->menuCamera.get();
        const Vec3 point = camera->worldToScreenPoint(menu->actualMenus[entry]->node().position());
        return Vec2(point.x, point.y);
    }

    // Refers to the menu of the scene now open; a test that opens the scene again has to look it
    // up again.
    Ref<KxMainMenu> menu;
};

// The five entries are made from the template, stacked downwards with their texts and indices;
// the template is hidden and the first entry is the one highlighted.
TEST_F(MainMenuTest, BuildsOneEntryPerTextWithTheFirstSelected) {
    ASSERT_EQ(menu->actualMenus.size(), 5u);
    EXPECT_FALSE(menu->menuText->activeSelf());
    // Starts above any height in use, so the first entry passes and each later one must lie
    // strictly below the one before.
    float previousHeight = 1e9f;
    for (size_t i = 0; i < menu->actualMenus.size(); ++i) {
        SceneObject* entry = menu->actualMenus[i].get();
        EXPECT_EQ(entry->name(), menu->menus[i] + "_GameObj");
        EXPECT_EQ(entry->getComponent<WorldText>()->text, menu->menus[i]);
        EXPECT_EQ(entry->getComponent<kx::KxTitleID>()->menuID, static_cast<int>(i));
        EXPECT_LT(entry->node().position().y, previousHeight);
        previousHeight = entry->node().position().y;
    }
    EXPECT_EQ(selectedEntries(), std::vector<int>{0});
    EXPECT_TRUE(menu->actualMenus[0]->getComponent<kx::KxTitleID>()->animating());
}

// A run of key presses from the first entry and the index it should end on.
struct NavigationCase {
    const char* name;
    std::vector<const char*> presses; // keys pressed one after the other
    int expected;
};

// One step per push, wrapping at both ends; up (W) goes to the entry above.
TEST_F(MainMenuTest, AxisPushesStepOnceAndWrap) {
    // Five entries make five presses of S go 1, 2, 3, 4 and back to 0, while a single W from 0
    // goes to 4.
    const NavigationCase cases[] = {
        {"down once", {"S"}, 1},
        {"up from the first wraps to the last", {"W"}, 4},
        {"down from the last wraps to the first", {"S", "S", "S", "S", "S"}, 0},
        {"down twice, up once", {"S", "S", "W"}, 1},
        {"arrow keys too", {"DownArrow", "DownArrow", "DownArrow"}, 3},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one menu, so each has to begin by returning to the first entry.
        menu->ChangeSelection(0);
        for (const char* key : c.presses)
            press(key);
        EXPECT_EQ(menu->menuSelected, c.expected);
        EXPECT_EQ(selectedEntries(), std::vector<int>{c.expected});
    }
}

TEST_F(MainMenuTest, HoldingTheAxisMovesOneStepOnly) {
    // A negative LeftY moves down. Held for 30 steps it counts as one push, from entry 0 to 1.
    input.padAxis(1, "LeftY", -1.0f);
    world.step(30);
    EXPECT_EQ(menu->menuSelected, 1);
    input.padAxis(1, "LeftY", 0.0f);
    // This step lets the menu see the stick at rest; without it the two pushes would look like one
    // long hold.
    world.step();
    input.padAxis(1, "LeftY", -1.0f);
    world.step(5);
    EXPECT_EQ(menu->menuSelected, 2) << "a new push after the stick came back";
}

// The pointer selects the entry it moves onto (through the entry's collider tagged "Canvas"), a
// pointer lying still does not undo the keys, and a press on an entry chooses it.
TEST_F(MainMenuTest, PointerSelectsTheEntryUnderItAndAPressChoosesIt) {
    input.push(InputEvent::mouseMove(screenPointOf(3)));
    world.step();
    EXPECT_EQ(menu->menuSelected, 3);
    EXPECT_FALSE(menu->actualMenus[3]->getComponent<kx::KxTitleID>()->animating())
        << "no pulse for the pointer";
    press("S");
    EXPECT_EQ(menu->menuSelected, 4) << "the resting pointer does not take the selection back";

    // The move and the press arrive in the same step, so the selection has to follow the pointer
    // from entry 4 to 2 before the press is taken.
    input.push(InputEvent::mouseMove(screenPointOf(2)));
    input.push(InputEvent::mouseButton(true, 0, screenPointOf(2)));
    world.step();
    EXPECT_EQ(sharedSettings().TypeSelected, KxPlayerSettings::GameMode::DeathMatch);
    EXPECT_EQ(activeScene(), "PlayerSelection");
}

// An entry's index and the game type that choosing it must store.
struct ChoiceCase {
    int entry;
    KxPlayerSettings::GameMode mode;
};

// Use (Return) takes the selected entry: its game type and its scene.
TEST_F(MainMenuTest, UseChoosesTheGameTypeOfTheEntryAndLoadsItsScene) {
    using M = KxPlayerSettings::GameMode;
    // Entry 2 is missing here because the pointer test already chooses it.
    const ChoiceCase cases[] = {
        {1, M::Cooperative}, {3, M::Survival}, {4, M::TowerDefense}, {0, M::SinglePlayer}};
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.entry);
        // Choosing an entry leaves for another scene, so each row opens the menu again and fetches
        // the new component.
        open("MainMenu");
        menu = world->findComponent<KxMainMenu>();
        for (int i = 0; i < c.entry; ++i)
            press("S");
        press("Return");
        EXPECT_EQ(sharedSettings().TypeSelected, c.mode);
        EXPECT_EQ(activeScene(), "PlayerSelection");
    }
}

// A menu built in code: entries without a scene, and a menu without entries.
class MenuGuardsTest : public test::MenuScene {
protected:
    // Builds a menu under its own root object. The fields are filled before the caller's first
    // world step; without a template menuText stays unset.
    KxMainMenu& makeMenu(std::vector<std::string> menus, std::vector<std::string> levels, bool withTemplate) {
        SceneObject& root = world.object("Menu");
        auto* menu = root.addComponent<KxMainMenu>();
        menu->menus = std::move(menus);
        menu->levelsToLoad = std::move(levels);
        menu->menusOffset = 1.0f;
        if (withTemplate) {
            SceneObject& entry = world.object("Entry", &root);
            entry.addComponent<WorldText>();
            entry.addComponent<kx::KxTitleID>();
            menu->menuText = entry.ref();
        }
        return *menu;
    }
};

// Two texts but one scene leave index 1 without a target. The warning comes with the first step,
// before any key, and choosing the entry must not add another.
TEST_F(MenuGuardsTest, AnEntryWithoutASceneDoesNothingWithOneWarning) {
    KxMainMenu& menu = makeMenu({"First", "Second"}, {"Training"}, true);
    world.step();
    EXPECT_EQ(world.log().warningCount(), 1);
    press("S");
    press("Return");
    EXPECT_EQ(menu.menuSelected, 1);
    EXPECT_EQ(activeScene(), "") << "no scene was loaded";
    EXPECT_EQ(world.log().warningCount(), 1);
}

// Both menus live in the same world and get the same keys. One has a template but no texts, the
// other a text but no template.
TEST_F(MenuGuardsTest, AMenuWithoutEntriesOrTemplateCreatesAndLoadsNothing) {
    KxMainMenu& empty = makeMenu({}, {"Training"}, true);
    KxMainMenu& noTemplate = makeMenu({"Only"}, {"Training"}, false);
    world.step();
    press("S");
    press("Return");
    EXPECT_TRUE(empty.actualMenus.empty());
    EXPECT_TRUE(noTemplate.actualMenus.empty());
    EXPECT_EQ(activeScene(), "") << "no scene was loaded";
    EXPECT_EQ(world.log().errorCount(), 0);
}

// A link to a scene outside the build list leaves the screen as it is, with one warning.
TEST_F(MenuGuardsTest, ALinkToASceneOutsideTheBuildListStaysWithOneWarning) {
    SceneObject& button = world.object("BtnNowhere");
    auto* link = button.addComponent<kx::SceneLink>();
    link->scene = "Nowhere";
    world.step();
    // The message goes to the button as a press would send it; the steps after it leave time for a
    // scene load that is put off to a later step.
    world->send(button, kx::msg::OpenScene);
    world.step();
    world.step();
    world.step();
    EXPECT_EQ(activeScene(), "") << "no scene was loaded";
    EXPECT_EQ(world.log().warningCount(), 1);
    EXPECT_TRUE(world.log().contains("BtnNowhere: the scene \"Nowhere\" is not in the build list"));
}

} // namespace
