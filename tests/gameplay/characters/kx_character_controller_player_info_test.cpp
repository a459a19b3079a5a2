#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/actor_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxCharacter;
using kx::KxCharacterController;
using kx::KxCharacterInventory;
using kx::KxPlayerInfo;
using kx::KxWeapon;

namespace {

// The shipped levels with the shipped player template: Training gives player 1 a rifle and a
// pistol in two slots, Arena five weapons in five slots. Both are single-player levels by the
// shipped settings, so player 1 creates the persistent record.
class PlayerRecordTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override { world->content().loadProjectSettings(); }

    void startLevel(const std::string& scene) {
        ASSERT_TRUE(world->scenes().loadSceneNow(scene));
        world.step();
    }
    // Loads `scene` the way a level change does: requested in a frame, done at its end.
    void changeLevel(const std::string& scene) {
        world->scenes().loadScene(scene);
        world.step();
        ASSERT_EQ(world->scenes().activeSceneName(), scene);
    }

    KxCharacter& player(const char* name = "Player1") {
        SceneObject* object = world->find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object->getComponent<KxCharacter>();
    }
    KxCharacterController& controller(KxCharacter& character) { return *character.characterController; }
    KxCharacterInventory& inventory(KxCharacter& character) { return *character.characterInventory; }
    KxWeapon& weapon(KxCharacter& character, int slot) {
        KxWeapon* found = inventory(character).Weapon.at(slot).get();
        EXPECT_NE(found, nullptr) << "slot " << slot;
        return *found;
    }
    KxPlayerInfo& record() {
        KxPlayerInfo* found = KxPlayerInfo::player1(world.world());
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // A second player from the shipped template, numbered before its creation runs.
    KxCharacter& joinPlayer(int number, const std::string& name) {
        SceneObject& holder = world.object("Joining");
        holder.setActive(false);
        SceneObject* copy =
            world->instantiate(world->content().loadTemplate("templates/characters/player.json"),
                               {.parent = &holder, .name = name});
        copy->getComponent<KxCharacterController>()->playerNmb = number;
        holder.setActive(true);
        return *copy->getComponent<KxCharacter>();
    }
};

TEST_F(PlayerRecordTest, PlayerOneCreatesTheRecordWithItsStateAndWeapons) {
    startLevel("Training");
    KxCharacter& hero = player();
    KxPlayerInfo& info = record();
    EXPECT_EQ(info.object().name(), "playerInfo_1");
    EXPECT_EQ(info.playerNumber[0], 1);
    EXPECT_EQ(info.playerName[0], "Player1");
    EXPECT_EQ(info.usingJoystick[0], controller(hero).JoystickEnabled);
    EXPECT_EQ(info.health[0], hero.Health);
    EXPECT_EQ(info.actualHealth[0], hero.ActualHealth);
    EXPECT_EQ(info.maxWeaponCount[0], 2);
    EXPECT_EQ(info.weaponsP1, (std::vector<int>{1, 0}))
        << "rifle (type 1) in slot 0, pistol (type 0) in slot 1";
    EXPECT_EQ(info.weaponsAmmoP1,
              (std::vector<int>{weapon(hero, 0).ActualBullets, weapon(hero, 1).ActualBullets}));
    EXPECT_EQ(info.weaponsClipsP1,
              (std::vector<int>{weapon(hero, 0).ActualClips, weapon(hero, 1).ActualClips}));
    // Every slot starts with the settings' lives, not only the creator's.
    EXPECT_EQ(info.lives, (std::vector<int>{3, 3, 3, 3}));
}

// What a finished level saves reaches the same level loaded again: ammunition into the same
// slots at once, health, grenades, the joystick flag and the weapons through LoadPlayerInfo.
TEST_F(PlayerRecordTest, SavedStateCarriesAcrossASceneLoad) {
    startLevel("Training");
    KxCharacter& before = player();
    weapon(before, 0).ActualBullets = 7;
    weapon(before, 0).ActualClips = 1;
    weapon(before, 1).ActualBullets = 3;
    weapon(before, 1).ActualClips = 0;
    inventory(before).grenadesCount = 2;
    before.ActualHealth = 60;
    controller(before).JoystickEnabled = false;
    controller(before).SavePlayerInfo(false);
    KxPlayerInfo* saved = &record();
    ObjectRef oldPlayer = before.objectRef();

    changeLevel("Training");
    EXPECT_FALSE(oldPlayer.valid());
    ASSERT_EQ(&record(), saved);
    KxCharacter& after = player();
    EXPECT_EQ(weapon(after, 0).ActualBullets, 7);
    EXPECT_EQ(weapon(after, 0).ActualClips, 1);
    EXPECT_EQ(weapon(after, 1).ActualBullets, 3);
    EXPECT_EQ(weapon(after, 1).ActualClips, 0);
    EXPECT_EQ(saved->lives[0], 3) << "a level done costs no life";
    EXPECT_EQ(after.ActualHealth, after.Health) << "a fresh character until the record is read";

    controller(after).LoadPlayerInfo();
    EXPECT_EQ(after.ActualHealth, 60);
    EXPECT_EQ(inventory(after).grenadesCount, 2);
    EXPECT_FALSE(controller(after).JoystickEnabled);
    std::vector<std::string> initial;
    for (const TemplateRef& entry : inventory(after).InitialWeapons)
        initial.push_back(world->content().templateName(*entry.get()));
    EXPECT_EQ(initial,
              (std::vector<std::string>{"templates/weapons/rifle.json", "templates/weapons/pistol.json"}));
    EXPECT_EQ(world.log().errorCount(), 0);
}

// A death saves the player's state and costs that player one life; a player who joins later
// writes his own slot and counts down from the settings' lives like the creator.
TEST_F(PlayerRecordTest, DeathCostsOneLifeOfThatPlayerOnly) {
    startLevel("Training");
    KxCharacter& hero = player();
    inventory(hero).grenadesCount = 4;
    hero.ApplyDamage(10000, 0.0f, hero.enemyTeam, hero.model()->node().position(), false, 0.0f, 0);
    ASSERT_TRUE(hero.isDead);
    KxPlayerInfo& info = record();
    EXPECT_EQ(info.lives, (std::vector<int>{2, 3, 3, 3}));
    EXPECT_LE(info.actualHealth[0], 0);
    EXPECT_EQ(info.grenades[0], 4);

    KxCharacter& second = joinPlayer(2, "Player2");
    EXPECT_EQ(info.playerNumber[1], 2);
    EXPECT_EQ(info.playerName[1], "Player2");
    EXPECT_EQ(info.weaponsP2.size(), inventory(second).Weapon.size());
    EXPECT_EQ(info.lives[1], 3);
    second.ApplyDamage(10000, 0.0f, second.enemyTeam, second.model()->node().position(), false, 0.0f, 0);
    EXPECT_EQ(info.lives, (std::vector<int>{2, 2, 3, 3}));
}

// Player numbers outside 1 to 4 have no slot in the record: joining and dying leave it untouched.
TEST_F(PlayerRecordTest, PlayerNumbersOutsideTheSlotsSaveNothing) {
    startLevel("Training");
    KxPlayerInfo& info = record();
    const std::vector<int> lives = info.lives;
    const std::vector<std::string> names = info.playerName;
    for (int number : {0, 5}) {
        SCOPED_TRACE(number);
        KxCharacter& stranger = joinPlayer(number, "Stranger" + std::to_string(number));
        stranger.ApplyDamage(10000, 0.0f, stranger.enemyTeam, stranger.model()->node().position(), false,
                             0.0f, 0);
        EXPECT_TRUE(stranger.isDead);
        EXPECT_EQ(info.lives, lives);
        EXPECT_EQ(info.playerName, names);
    }
    EXPECT_EQ(world->findComponents<KxPlayerInfo>(true).size(), 1u) << "only player 1 creates a record";
}

// Ammunition is restored slot by slot: saved slots beyond the inventory's are ignored, and
// inventory slots beyond the saved ones keep their weapons' own ammunition.
TEST_F(PlayerRecordTest, MismatchedSlotCountsRestoreOnlyTheSharedSlots) {
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {
        {"Training", "Arena"}, // 2 saved slots, 5 in the inventory
        {"Arena", "Training"}, // 5 saved slots, 2 in the inventory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        startLevel(c.from);
        KxCharacter& before = player();
        const int savedSlots = static_cast<int>(inventory(before).Weapon.size());
        for (int s = 0; s < savedSlots; ++s) {
            weapon(before, s).ActualBullets = 200 + s;
            weapon(before, s).ActualClips = 50 + s;
        }
        controller(before).SavePlayerInfo(false);
        ASSERT_EQ(static_cast<int>(record().weaponsAmmoP1.size()), savedSlots);

        changeLevel(c.to);
        KxCharacter& after = player();
        const int slots = static_cast<int>(inventory(after).Weapon.size());
        ASSERT_NE(slots, savedSlots);
        for (int s = 0; s < slots; ++s) {
            SCOPED_TRACE(s);
            KxWeapon& held = weapon(after, s);
            EXPECT_EQ(held.ActualBullets, s < savedSlots ? 200 + s : held.Bullets);
            EXPECT_EQ(held.ActualClips, s < savedSlots ? 50 + s : held.Clips);
        }
        // The next case starts without a record, as a fresh run of the game would.
        world->destroyImmediate(record().object());
    }
    EXPECT_EQ(world.log().errorCount(), 0);
}

} // namespace
