// The game director's level start: players spawned at their points as the director's children,
// with numbers, input names, teams, colours, viewports and the shared camera.

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/pickups/kx_items_spawner.h"
#include "gameplay/pickups/kx_pickup_object.h"
#include "gameplay/weapons/kx_weapon.h"
#include "kx_game_setup_fixture.h"

#include <array>
#include <optional>

namespace {

using namespace engine;
using kx::KxGameSetup;
using Mode = KxGameSetup::GameMode;

using GameSetupStart = test::GameSetupLevel;

// Reads the tint from the first mesh renderer of the character's model only. When the utilities,
// the renderer list or the first reference is empty it returns Color::clear, so a comparison with
// an expected opaque colour fails instead of crashing.
Color maskColor(const kx::KxCharacter& character) {
    const kx::KxActorUtils* utils = character.actualCharUtils.get();
    Renderer* renderer =
        utils && !utils->MeshRenderers.empty() ? utils->MeshRenderers.front().get() : nullptr;
    return renderer ? renderer->material().getColor("_MaskedColorA") : Color::clear;
}

// ---- split screen: numbers, input names and viewports ------------------------------------------

struct SplitCase {
    // The first this many slots are in play; the rest must stay empty.
    int players;
    std::array<std::optional<Vec4>, 4> viewports; // expected per slot
};

// Joins the level fixture with a SplitCase, so each player count runs as a test of its own.
class GameSetupSplitScreen : public test::GameSetupLevel, public ::testing::WithParamInterface<SplitCase> {};

// Builds the settings text from the player count, starts the level once and then walks all four
// slots. Slots in play are checked from the spawned object through its controller and HUD to its
// camera; the others only for being empty.
TEST_P(GameSetupSplitScreen, EachPlayerGetsHisNumberInputsAndPartOfTheScreen) {
    const SplitCase& c = GetParam();
    std::string inGame, selected;
    for (int n = 0; n < 4; ++n) {
        // The in-game list always has four entries, while the character list gets one per player.
        // Two players give "true, true, false, false" and two character paths.
        inGame += std::string(n ? ", " : "") + (n < c.players ? "true" : "false");
        if (n < c.players) selected += std::string(n ? ", " : "") + "\"test/player.json\"";
    }
    // The first string holds keys of the player settings, the second fields of the director. The
    // count is passed along with the marks and the characters, so all three agree.
    start("\"useSplitScreenForMultiplayer\": true, \"playersInGame\": [" + inGame +
              "], \"selectedCharacters\": [" + selected +
              "], \"finalPlayerCount\": " + std::to_string(c.players),
          R"("mode": "Coop")");
    KxGameSetup& game = *director();
    EXPECT_TRUE(game.useSplitScreen);
    EXPECT_FALSE(game.actualCameraScript) << "split screen has no shared camera";
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE("slot " + std::to_string(n));
        // An unused slot has no controller, model or camera, so the loop must move on before the
        // lookups below.
        if (n >= c.players) {
            EXPECT_FALSE(game.actualPlayerPrefabs[n]);
            continue;
        }
        // The assertion ends the test on a missing player, because everything after it
        // dereferences this object.
        SceneObject* object = game.actualPlayerPrefabs[n].get();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->name(), "Player_" + std::to_string(n));
        EXPECT_EQ(object->node().parentObject(), &game.object());
        kx::KxCharacterController& ctl = *controller(n);
        // Slots count from 0 and player numbers from 1: slot 2 holds player number 3, on the
        // controller and the HUD alike.
        EXPECT_EQ(ctl.playerNmb, n + 1);
        EXPECT_EQ(player(n)->actualHUD->playerNmb, n + 1);
        // Player 1 uses the bare axis names and the others append their number, so slot 0 reads
        // "Horizontal" and slot 2 reads "Horizontal3".
        const std::string suffix = n == 0 ? "" : std::to_string(n + 1);
        EXPECT_EQ(ctl.playerCtrlMap.front(), "Horizontal" + suffix);
        if (n > 0) {
            EXPECT_TRUE(ctl.JoystickEnabled) << "players 2 to 4 play with the stick";
        }
        // The expected start points lie 4 units apart from x = -6, which gives -6, -2, 2 and 6 for
        // slots 0 to 3. A player at a neighbour's point therefore fails.
        EXPECT_EQ(model(n)->node().position().x, -6.0f + 4.0f * static_cast<float>(n));
        ASSERT_TRUE(ctl.CamScript);
        // With split screen each player looks through his own rig, so it has to be active here. On
        // a shared screen the same rig is expected to be off.
        EXPECT_TRUE(ctl.CamScript->object().activeInHierarchy());
        const Camera* lens = ctl.CamScript->object().getComponentInChildren<Camera>(true);
        ASSERT_NE(lens, nullptr);
        // Each slot in play has a viewport in the table, so the full-screen fallback is not
        // reached with the present cases; it would apply to a row that leaves out a playing slot.
        EXPECT_EQ(lens->viewport, c.viewports[n].value_or(Vec4(0, 0, 1, 1)));
    }
    EXPECT_EQ(world->log().errorCount(), 0);
}

// A viewport is x, y, width and height as fractions of the screen, and the parts of each case
// cover it without overlap. With three players the first has the full width at half height and the
// others a quarter each: 0.5 + 0.25 + 0.25 = 1.
INSTANTIATE_TEST_SUITE_P(
    Players, GameSetupSplitScreen,
    ::testing::Values(SplitCase{2, {Vec4(0, 0, 0.5f, 1), Vec4(0.5f, 0, 0.5f, 1), std::nullopt, std::nullopt}},
                      SplitCase{3,
                                {Vec4(0, 0.5f, 1, 0.5f), Vec4(0, 0, 0.5f, 0.5f), Vec4(0.5f, 0, 0.5f, 0.5f),
                                 std::nullopt}},
                      SplitCase{4,
                                {Vec4(0, 0.5f, 0.5f, 0.5f), Vec4(0.5f, 0.5f, 0.5f, 0.5f),
                                 Vec4(0, 0, 0.5f, 0.5f), Vec4(0.5f, 0, 0.5f, 0.5f)}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) {
        // Becomes the last part of the test name, such as "2Players"; googletest needs it to be
        // unique and made of letters, digits and underscores.
        return std::to_string(info.param.players) + "Players";
    });

// ---- shared screen -----------------------------------------------------------------------------

TEST_F(GameSetupStart, PlayersOnOneScreenShareTheCameraFramingTheirCentre) {
    // The marked slots are not neighbours, so code that takes the player count for a range of
    // slots would pick 0 and 1 and fail. Split screen is not asked for, which is what calls for
    // the shared camera.
    start(R"("playersInGame": [true, false, true, false])", R"("mode": "Coop", "actualPlayerCount": 2)");
    KxGameSetup& game = *director();
    kx::KxTopDownMutiplayerCam* camera = game.actualCameraScript.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->object().name(), "MutiplayerCamera");
    EXPECT_EQ(camera->object().node().parentObject(), &game.object());
    // Slots 0 and 2 stand at x = -6 and x = 2; the empty slot 1 does not pull the centre.
    EXPECT_NEAR(game.GetCameraCenter().x, -2.0f, 1e-4f);
    // Only the two spawned players are framed; the empty slot adds no entry.
    EXPECT_EQ(camera->playersGO.size(), 2u);
    EXPECT_EQ(camera->targetHeightVariation, Vec2(8.0f, 50.0f));
    const Camera* lens = camera->object().getComponentInChildren<Camera>(true);
    // Slot 1 is left out because no player was spawned there to look up.
    for (int n : {0, 2}) {
        SCOPED_TRACE("slot " + std::to_string(n));
        kx::KxCharacterController& ctl = *controller(n);
        EXPECT_FALSE(ctl.useCameraPrefab);
        // Both controllers must refer to the lens of the shared camera, not to one in their own
        // rig. The rig still exists, as the next checks show, but is switched off.
        EXPECT_EQ(ctl.m_Cam, lens->object().ref());
        ASSERT_TRUE(ctl.CamScript);
        EXPECT_FALSE(ctl.CamScript->object().activeSelf()) << "the own rig is off on a shared screen";
    }
    EXPECT_EQ(game.coopPlayerStates[0], KxGameSetup::kStateInGame);
    EXPECT_EQ(game.coopPlayerStates[1], KxGameSetup::kStateNone)
        << "a slot that never joins keeps no match alive";
    EXPECT_EQ(game.coopPlayerStates[2], KxGameSetup::kStateInGame);
}

// ---- teams and colours by mode -----------------------------------------------------------------

struct TeamCase {
    // Used for the test name, while the mode below is written into the director's fields; the two
    // happen to be equal in the table.
    const char* name;
    const char* mode;
    // Expected team of each slot, in slot order.
    std::array<int, 4> teams;
    // Expected tint of each slot's model: 0 player colour, 1 team colour, 2 co-op colour, -1 none.
    std::array<int, 4> tint;
};

class GameSetupTeams : public test::GameSetupLevel, public ::testing::WithParamInterface<TeamCase> {};

// Starts one level per mode with all four slots marked, then compares each character's team and
// the tint of its model with the table row.
TEST_P(GameSetupTeams, TeamsAndColoursFollowTheMode) {
    const TeamCase& c = GetParam();
    // The selection says two players; team deathmatch always counts four.
    start(R"("playersInGame": [true, true, true, true])", std::string("\"mode\": \"") + c.mode + "\"");
    KxGameSetup& game = *director();
    // The three tables share no colour, so a matching tint also tells which table it came from.
    const Color playerColor[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    const Color teamColor[] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.1f, 0.9f, 1}};
    const Color coopColor[] = {
        {0.1f, 0.2f, 0.3f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.7f, 0.8f, 0.9f, 1}, {0.3f, 0.3f, 0.3f, 1}};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE("slot " + std::to_string(n));
        ASSERT_NE(player(n), nullptr);
        EXPECT_EQ(player(n)->team, c.teams[n]);
        const Color tint = maskColor(*player(n));
        switch (c.tint[n]) {
        case 0:
            EXPECT_EQ(tint, playerColor[n]);
            break;
        case 1:
            // Team numbers count from 1 in this mode and the table from 0, so slot 2 in team 2 is
            // compared with teamColor[1]. A row with team 0 must not use this tint case.
            EXPECT_EQ(tint, teamColor[c.teams[n] - 1]);
            break;
        case 2:
            EXPECT_EQ(tint, coopColor[n]);
            break;
        default:
            // Reached by slot 0 in co-op. It only rules out the co-op colour and does not pin down
            // which tint the model has instead.
            EXPECT_NE(tint, coopColor[n]);
            break;
        }
    }
    EXPECT_EQ(game.actualPlayerCount, 4);
}

// In deathmatch each slot is a team of its own and wears its player colour. Team deathmatch pairs
// slots 0 and 1 against 2 and 3, and co-op puts everybody in team 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, GameSetupTeams,
    ::testing::Values(TeamCase{"DeathMatch", "DeathMatch", {0, 1, 2, 3}, {0, 0, 0, 0}},
                      TeamCase{"TeamDeathMatch", "TeamDeathMatch", {1, 1, 2, 2}, {1, 1, 1, 1}},
                      TeamCase{"Coop", "Coop", {0, 0, 0, 0}, {-1, 2, 2, 2}}),
    [](const ::testing::TestParamInfo<TeamCase>& info) { return std::string(info.param.name); });

// Here the settings carry an explicit choice, one character and a final count of two, and the mode
// must still override that count with four. Who was spawned is not checked.
TEST_F(GameSetupStart, TeamDeathMatchPlaysFourWhateverTheSelectionSaid) {
    start(
        R"("playersInGame": [true, true, true, true], "selectedCharacters": ["test/player.json"], "finalPlayerCount": 2)",
        R"("mode": "TeamDeathMatch")");
    EXPECT_EQ(director()->actualPlayerCount, 4);
}

// ---- the selection, and missing entries --------------------------------------------------------

// The selection lives in playersSettings; a level without the second settings reference still
// plays the selected characters and count (with split screen off).
TEST_F(GameSetupStart, SelectionIsReadFromTheSettingsThatHoldIt) {
    // The director's own template list is empty, so the two templates found below can only come
    // from the selected characters. Split screen is requested in the settings but stays off, since
    // the reference it is read through is null.
    start(
        R"("playersInGame": [true, true, false, false], "selectedCharacters": ["test/player.json", "test/player.json"],
             "finalPlayerCount": 2, "useSplitScreenForMultiplayer": true)",
        R"("mode": "Coop", "playerSettings": null, "playersPrefabs": [])");
    KxGameSetup& game = *director();
    EXPECT_EQ(game.actualPlayerCount, 2);
    EXPECT_EQ(game.playersPrefabs.size(), 2u);
    EXPECT_FALSE(game.useSplitScreen);
    EXPECT_TRUE(game.actualPlayerPrefabs[0]);
    EXPECT_TRUE(game.actualPlayerPrefabs[1]);
}

// A level started on its own (no characters chosen) keeps its characters and plays the slots
// marked in game, whatever count the level was saved with; with none marked the count stays.
TEST_F(GameSetupStart, WithoutAChoiceOfCharactersTheMarkedSlotsPlay) {
    const struct {
        const char* players;
        // Written to the director as actualPlayerCount before the start. The second row shows it
        // being replaced: 1 is saved, slots 0 and 2 are marked, and the result is 2. In the last
        // row nothing is marked, so 3 stays although nobody spawns.
        int designerCount;
        int expectedCount;
        std::array<bool, 4> spawned;
    } cases[] = {
        {R"("playersInGame": [true, true, false, false])", 4, 2, {true, true, false, false}},
        {R"("playersInGame": [true, false, true, false])", 1, 2, {true, false, true, false}},
        {R"("playersInGame": [false, false, false, false])", 3, 3, {false, false, false, false}},
    };
    // The level is started anew for each row, so director() is called again every time instead of
    // keeping a reference across rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.players);
        start(c.players, R"("mode": "Coop", "actualPlayerCount": )" + std::to_string(c.designerCount));
        EXPECT_EQ(director()->actualPlayerCount, c.expectedCount);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(static_cast<bool>(director()->actualPlayerPrefabs[n]), c.spawned[n]) << "slot " << n;
            // Tests both directions: a spawned slot must be in game, and an empty one must not be.
            EXPECT_EQ(director()->coopPlayerStates[n] == KxGameSetup::kStateInGame, c.spawned[n])
                << "slot " << n;
        }
    }
}

// One incomplete setup, with the slots that should still spawn and the number of warnings it
// should cause.
struct MissingCase {
    const char* name;
    const char* players;  // player settings keys
    const char* director; // director fields
    std::array<bool, 4> spawned;
    int warnings; // "not spawned" warnings
};

class GameSetupMissing : public test::GameSetupLevel, public ::testing::WithParamInterface<MissingCase> {};

// A missing entry may cost a slot its player and cause a warning, but must not log an error or
// stop the other slots, except where the table expects nobody to spawn.
TEST_P(GameSetupMissing, SlotsWithoutTheirEntriesAreSkipped) {
    const MissingCase& c = GetParam();
    start(c.players, c.director);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(static_cast<bool>(director()->actualPlayerPrefabs[n]), c.spawned[n]) << "slot " << n;
    EXPECT_EQ(warnings("not spawned"), c.warnings);
    EXPECT_EQ(world->log().errorCount(), 0);
}

// A warning is due only for a slot that is in play but cannot be filled. Marks missing from a
// short list count as not in game and cause none. In the last case four slots are marked for two
// templates, and then nobody spawns, not even slots 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Entries, GameSetupMissing,
    ::testing::Values(
        MissingCase{"ShortPlayersInGame",
                    R"("playersInGame": [true])",
                    R"("mode": "Coop", "actualPlayerCount": 1)",
                    {true, false, false, false},
                    0},
        MissingCase{"SlotWithoutTemplate",
                    R"("playersInGame": [true, true, true, false])",
                    R"("mode": "Coop", "playersPrefabs": ["test/player.json", "test/player.json", ""])",
                    {true, true, false, false},
                    1},
        MissingCase{
            "SlotWithoutSpawnPoint",
            R"("playersInGame": [true, false, false, true])",
            R"("mode": "DeathMatch", "actualPlayerCount": 2, "playersSpawnPos": ["@sp0", "@sp1", "@sp2"])",
            {true, false, false, false},
            1},
        MissingCase{
            "MoreThanTheTemplates",
            R"("playersInGame": [true, true, true, true])",
            R"("mode": "Coop", "actualPlayerCount": 3, "playersPrefabs": ["test/player.json", "test/player.json"])",
            {false, false, false, false},
            0}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// ---- pickups ----------------------------------------------------------------------------------

TEST_F(GameSetupStart, PickupsAndItemSpawnersTakeTheSettingsAndWeaponNames) {
    // Ammo has both the tag and the component, Crate only the tag, and Items is an untagged
    // spawner. Together they separate what is found by tag from what is found by component.
    start(R"("playersInGame": [true])", R"("mode": "SinglePlayer", "actualPlayerCount": 1,
             "weaponList": "settings/weapon_list.json")",
          R"({"name": "Ammo", "tag": "Pickup", "components": [{"type": "KxPickupObject"}]},
             {"name": "Crate", "tag": "Pickup"},
             {"name": "Items", "components": [{"type": "KxItemsSpawner", "spawnOnce": true}]},)");
    KxGameSetup& game = *director();
    const kx::KxWeaponList& list = *world->content().asset<kx::KxWeaponList>("settings/weapon_list.json");
    // The sizes must match before the loop indexes both lists. The order matters as well: name i
    // belongs to weapon i.
    ASSERT_EQ(game.weaponNames.size(), list.weapons.size());
    for (size_t i = 0; i < list.weapons.size(); ++i)
        EXPECT_EQ(game.weaponNames[i], list.weapons[i]->getComponent<kx::KxWeapon>()->WeaponName);
    ASSERT_EQ(game.pickups.size(), 1u) << "a tagged object without a pickup is skipped";
    const auto* pickup = named("Ammo")->getComponent<kx::KxPickupObject>();
    EXPECT_EQ(pickup->ColorSetup, game.playerSettings);
    EXPECT_EQ(pickup->weaponNames, game.weaponNames);
    const auto* spawner = named("Items")->getComponent<kx::KxItemsSpawner>();
    EXPECT_EQ(spawner->settings, game.playerSettings);
    EXPECT_EQ(spawner->weaponNames, game.weaponNames);
}

// ---- deathmatch test keys ---------------------------------------------------------------------

TEST_F(GameSetupStart, TestKeysStartANewMatch) {
    // Three slots are marked, so the match starts with a count that neither F6 nor F8 sets, and a
    // key without effect would show.
    start(R"("playersInGame": [true, true, true, false])", R"("mode": "DeathMatch", "actualPlayerCount": 2)");
    KxGameSetup& game = *director();
    // Held as a reference of its own, so it can still be compared after the new match has replaced
    // the character.
    const Ref<kx::KxCharacter> first = player(0);
    press("F6");
    EXPECT_EQ(game.actualPlayerCount, 2);
    EXPECT_NE(game.playerCharacters[0], first) << "a new match spawns the players afresh";
    // This key changes the stored settings only; the running match keeps the screen layout it
    // started with.
    press("F4");
    EXPECT_TRUE(game.playerSettings->useSplitScreenForMultiplayer) << "for the next level";
    EXPECT_FALSE(game.useSplitScreen);
    press("F8");
    EXPECT_EQ(game.actualPlayerCount, 4);
    EXPECT_EQ(countNamed("Player_0"), 0) << "players stay under the director";
    EXPECT_TRUE(game.actualPlayerPrefabs[2]);
    EXPECT_FALSE(game.actualPlayerPrefabs[3]) << "the slots in play still decide who spawns";
}

// ---- player numbers and experience -------------------------------------------------------------

TEST_F(GameSetupStart, PlayerNumbersOutsideOneToFourAreIgnored) {
    start(R"("playersInGame": [true, false, false, false])", R"("mode": "Coop", "actualPlayerCount": 1)");
    KxGameSetup& game = *director();
    // Covers the values just below and just above the range and a negative one. Used unchecked,
    // number 0 would become slot index -1.
    for (int number : {0, 5, -3}) {
        game.PlayerDied(number);
        game.PlayerReachedEndZone(number);
        game.SetXP(number, 1000);
    }
    // Three numbers through three calls make nine calls but six warnings, so not every call
    // reports a bad number in these words.
    EXPECT_EQ(warnings("is not 1 to 4"), 6);
    // The remaining checks show that the ignored calls left player 1's state, the match stage and
    // his level alone.
    EXPECT_EQ(game.coopPlayerStates[0], KxGameSetup::kStateInGame);
    EXPECT_EQ(game.stage, KxGameSetup::GameStage::inGame);
    EXPECT_EQ(player(0)->experienceLevel(), 0);
}

TEST_F(GameSetupStart, ExperienceRaisesThePlayersWeaponDamage) {
    start(R"("playersInGame": [true, true, false, false])", R"("mode": "Coop", "actualPlayerCount": 2)");
    // The same weapon is held across the level-up, so the damage is compared on one object before
    // and after.
    kx::KxWeapon* rifle = player(1)->characterInventory->activeSlotWeapon();
    ASSERT_NE(rifle, nullptr);
    const int before = rifle->BulletDamage;
    // SetXP takes the player number, so 2 means slot 1. Exactly XPMax is already enough for the
    // first level.
    director()->SetXP(2, player(1)->XPMax);
    EXPECT_EQ(player(1)->experienceLevel(), 1);
    EXPECT_GT(rifle->BulletDamage, before);
    // The other player's level must not move, which would reveal a mix-up of number and slot.
    EXPECT_EQ(player(0)->experienceLevel(), 0);
}

} // namespace
