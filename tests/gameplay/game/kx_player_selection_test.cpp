#include "engine/scene/world.h"
#include "engine/ui/world_text.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/kx_player_selection.h"
#include "gameplay/weapons/kx_weapon.h"
#include "menu_scene_fixture.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace engine;
using kx::KxLevelSettings;
using kx::KxPlayerSelection;
using kx::KxPlayerSettings;
using GameMode = KxPlayerSettings::GameMode;

// The shipped selection screen; player 1 is joined from the start.
class PlayerSelectionTest : public test::MenuScene {
protected:
    void SetUp() override {
        for (int pad = 1; pad <= 4; ++pad)
            input.connectPad(pad);
        levels().actualLevel = 2;
    }
    // `mode` is what the main menu chose; the screen offers `characters` copies of the player.
    void openWith(GameMode mode, int characters = 1) {
        sharedSettings().TypeSelected = mode;
        ASSERT_TRUE(world->scenes().loadSceneNow("PlayerSelection"));
        selection = world->findComponent<KxPlayerSelection>();
        ASSERT_TRUE(selection);
        selection->allPlayerPrefabs.resize(characters, selection->allPlayerPrefabs.front());
        world.step();
    }
    KxLevelSettings& levels() {
        return *world->content().asset<KxLevelSettings>("settings/level_settings.json");
    }
    std::string label(int slot) {
        return selection->playerSelectPos[slot]->getComponentInChildren<WorldText>()->text;
    }
    Color labelColor(int slot) {
        return selection->playerSelectPos[slot]->getComponentInChildren<WorldText>()->color;
    }

    Ref<KxPlayerSelection> selection;
};

// Players 2 to 4 join with the start buttons of their pads; every stand shows a still model with
// its weapon and a label, and the settings learn who plays.
TEST_F(PlayerSelectionTest, FourPlayersJoinWithTheirStartButtons) {
    openWith(GameMode::Cooperative);
    EXPECT_EQ(levels().actualLevel, 0) << "the level index starts over";
    EXPECT_TRUE(selection->joined(0));
    EXPECT_EQ(selection->playerCount, 1);
    for (int pad = 2; pad <= 4; ++pad)
        padPress(pad, "Start");
    padPress(2, "Start");
    EXPECT_EQ(selection->playerCount, 4) << "a second press of a joined player changes nothing";
    EXPECT_EQ(sharedSettings().finalPlayerCount, 4);
    EXPECT_EQ(sharedSettings().playersInGame, std::vector<bool>(4, true));
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        SceneObject* model = selection->shownModel(slot);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->name(), "Player");
        EXPECT_EQ(model->node().parentObject(), selection->playerSelectPos[slot].get());
        EXPECT_EQ(model->layer(), 0);
        const auto* weapon = model->getComponentInChildren<kx::KxWeapon>(true);
        ASSERT_TRUE(weapon);
        EXPECT_FALSE(weapon->enabled());
        EXPECT_EQ(label(slot), "Player " + std::to_string(slot + 1) + "\nPlayer");
        EXPECT_EQ(labelColor(slot), sharedSettings().UnselectedTextColor);
    }
    EXPECT_EQ(activeScene(), "PlayerSelection");
}

// Two joined, one ready: the screen waits; a cancel takes the readiness back; once both are
// ready the first level of the chosen list loads at once.
TEST_F(PlayerSelectionTest, TheLevelLoadsWhenEveryJoinedPlayerIsReady) {
    openWith(GameMode::Cooperative);
    padPress(2, "Start");
    press("Return");
    EXPECT_TRUE(selection->confirmed(0));
    EXPECT_EQ(labelColor(0), sharedSettings().SelectedTextColor);
    EXPECT_EQ(activeScene(), "PlayerSelection");
    press("Tab");
    EXPECT_FALSE(selection->confirmed(0));
    EXPECT_EQ(selection->playerReadyCount, 0);
    press("Tab");
    EXPECT_EQ(selection->playerReadyCount, 0) << "a cancel on a slot that is not ready changes nothing";
    press("Return");
    padPress(2, "A");
    EXPECT_EQ(activeScene(), "Coop");
    ASSERT_EQ(sharedSettings().selectedCharacters.size(), 4u);
    EXPECT_TRUE(sharedSettings().selectedCharacters[0]);
    EXPECT_TRUE(sharedSettings().selectedCharacters[1]);
    EXPECT_FALSE(sharedSettings().selectedCharacters[2]);
}

// Each push of a player's own stick shows the next or previous character, wrapping.
TEST_F(PlayerSelectionTest, BrowsingStepsThroughTheCharactersOfEachSlot) {
    openWith(GameMode::DeathMatch, 3);
    padPress(2, "Start");
    const SceneObject* first = selection->shownModel(1);
    input.padAxis(2, "LeftX", 1.0f);
    world.step(10);
    EXPECT_EQ(selection->shownCharacter(1), 1) << "held: one step";
    EXPECT_NE(selection->shownModel(1), first);
    input.padAxis(2, "LeftX", 0.0f);
    world.step();
    const int steps[] = {-1, -1, -1};
    const int expected[] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) {
        input.padAxis(2, "LeftX", static_cast<float>(steps[i]));
        world.step();
        input.padAxis(2, "LeftX", 0.0f);
        world.step();
        EXPECT_EQ(selection->shownCharacter(1), expected[i]);
    }
    EXPECT_EQ(selection->shownCharacter(0), 0) << "player 1 did not move";
    int models = 0;
    for (const ObjectRef& child : selection->playerSelectPos[1]->node().children())
        models += child->name() == "Player";
    EXPECT_EQ(models, 1) << "the previous model went at once";
}

// With selectRandomLevel every entry of the list can be drawn, the last one too; an empty list
// loads nothing.
TEST_F(PlayerSelectionTest, RandomLevelsCoverTheWholeListAndAnEmptyListLoadsNothing) {
    openWith(GameMode::Survival);
    levels().selectRandomLevel = true;
    levels().availableSurvivalLevels = {"Survival", "Coop", "DeathMatch"};
    std::set<int> drawn;
    for (int i = 0; i < 40; ++i) {
        selection->LoadLevel();
        drawn.insert(levels().actualLevel);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
    levels().availableSurvivalLevels = {"Survival"};
    selection->LoadLevel();
    EXPECT_EQ(levels().actualLevel, 0);

    levels().availableSurvivalLevels.clear();
    const int warnings = world.log().warningCount();
    selection->LoadLevel();
    selection->LoadLevel();
    EXPECT_EQ(world.log().warningCount(), warnings + 1);
    world.step();
    EXPECT_EQ(activeScene(), "Survival") << "the last request before the empty list";
}

} // namespace
