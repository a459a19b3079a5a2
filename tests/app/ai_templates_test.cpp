/*
 * Places each AI template from a table on a small floor, steps the world and checks that
 * character, controller and weapon agree with the table's row; a second test checks the humanoid
 * animation graph as plain data. Each row of kTemplates becomes a test case, so a new template is
 * covered by adding a row. The fixture's constructor prepares the floor and the navigation data
 * before a test body spawns its actor. The graph test spawns nobody: it loads the controller asset
 * and compares its parameters and the events of two melee states with the lists beside it.
 */
#include "engine/anim/animator_controller.h"
#include "engine/content/content_store.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/actor_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace engine;
using kx::KxAIController;
using kx::KxCharacter;

// ---- the AI characters a designer places ---------------------------------------------------

struct AITemplate {
    const char* path;
    KxCharacter::CHT side;
    KxAIController::enemyType body;
    const char* weapon; // WeaponName of the weapon in hand
    bool towerDefense;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AITemplate; without it a failing case would print the struct as raw bytes.
void PrintTo(const AITemplate& made, std::ostream* out) {
    *out << made.path;
}
const AITemplate kTemplates[] = {
    {"templates/characters/enemy_soldier.json", KxCharacter::CHT::enemy, KxAIController::enemyType::Humanoid,
     "Pistol", false},
    {"templates/characters/enemy_melee.json", KxCharacter::CHT::enemy, KxAIController::enemyType::Humanoid,
     "Machete", false},
    {"templates/characters/robot.json", KxCharacter::CHT::enemy, KxAIController::enemyType::Bot, "Rifle",
     false},
    {"templates/characters/ally.json", KxCharacter::CHT::friendlyAI, KxAIController::enemyType::Humanoid,
     "Rifle", false},
    {"templates/characters/tower_defense_walker.json", KxCharacter::CHT::enemy,
     KxAIController::enemyType::Humanoid, "Rifle", true},
};

class AITemplatesTest : public test::ActorFixture, public ::testing::TestWithParam<AITemplate> {
protected:
    AITemplatesTest() {
        SceneObject& floor = world.object("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0.
        floor.node().setPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor.setLayer(world->layers().indexOf("Floor"));
        floor.addComponent<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
        // Comes last, so that the rebuild finds the floor with its layer and size already set.
        world->system<NavigationSystem>().rebuild();
    }

    // Uses EXPECT because the ASSERT macros return without a value, which doesn't compile in a
    // function returning a reference. The KxCharacter must sit on the very object that instantiate
    // returns.
    KxCharacter& spawn(const char* path) {
        SceneObject* actor = world->instantiate(world->content().loadTemplate(path));
        EXPECT_NE(actor, nullptr) << path;
        KxCharacter* character = actor ? actor->getComponent<KxCharacter>() : nullptr;
        EXPECT_NE(character, nullptr) << path;
        return *character;
    }
};

TEST_P(AITemplatesTest, SpawnsArmedOnItsSideWithABrainThatIsSetUp) {
    const AITemplate& expected = GetParam();
    KxCharacter& character = spawn(expected.path);
    // The checks below read the state after five frames, so what the components do in their first
    // frames counts too.
    world.step(5);
    EXPECT_EQ(character.type, expected.side);
    ASSERT_TRUE(character.AIController);
    const KxAIController& brain = *character.AIController;
    EXPECT_EQ(brain.type, expected.body);
    EXPECT_EQ(brain.towerDefenseAI, expected.towerDefense);
    EXPECT_TRUE(brain.agent) << "the brain did not set itself up";

    // The weapon comes from the catalogue's AI list, in the right hand, as an AI weapon.
    ASSERT_TRUE(character.characterInventory);
    const kx::KxWeapon* weapon = character.characterInventory->activeSlotWeapon();
    ASSERT_NE(weapon, nullptr) << expected.path << " holds no weapon";
    EXPECT_EQ(weapon->WeaponName, expected.weapon);
    EXPECT_TRUE(weapon->AIWeapon);
    EXPECT_EQ(weapon->team, character.team);
    // Only the ally's row has the friendlyAI side, so this wants true there and false in the other
    // four. The next check holds the weapon to the brain's flag, which ties all three together.
    EXPECT_EQ(brain.friendlyAI, expected.side == KxCharacter::CHT::friendlyAI);
    EXPECT_EQ(weapon->AIFriendlyWeapon, brain.friendlyAI);
    // The inventory's timer must hold exactly the rate of the weapon in hand, not a value from
    // before it was equipped.
    EXPECT_EQ(character.characterInventory->FireRateTimer, weapon->FireRate);

    // A melee fighter never stops to aim: it closes in to striking distance.
    if (weapon->Type == kx::KxWeapon::WT::Melee) {
        EXPECT_EQ(brain.aimingDistance, brain.attackDistance);
        EXPECT_EQ(weapon->MeleeRadius, brain.attackDistance);
        EXPECT_GE(brain.attackDistance, 1.5f);
        EXPECT_LE(brain.attackDistance, 2.0f);
    } else {
        // A ranged fighter needs a band between the two distances in which it can aim; equal
        // distances would leave none.
        EXPECT_GT(brain.aimingDistance, brain.attackDistance);
    }
    // Warnings count as well: a template that comes out right but complains on the way fails here.
    EXPECT_EQ(world.log().warningCount(), 0) << expected.path;
    EXPECT_EQ(world.log().errorCount(), 0) << expected.path;
}

INSTANTIATE_TEST_SUITE_P(Templates, AITemplatesTest, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<AITemplate>& info) {
                             // GoogleTest wants unique names of letters and digits.
                             // "templates/characters/enemy_soldier.json" becomes
                             // "enemy_soldier.json", then "enemy_soldier", then "enemysoldier";
                             // two paths that differ only in folder or underscores would clash.
                             std::string name = info.param.path;
                             name = name.substr(name.rfind('/') + 1);
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

// ---- the humanoid animation graph speaks the brain's language ------------------------------

struct Parameter {
    const char* name;
    AnimatorParameterKind kind;
};
// What the brain writes: movement and temperature, aiming, alert, shots and blows.
constexpr Parameter kBrainParameters[] = {
    {"Speed", AnimatorParameterKind::Float},         {"Temperature", AnimatorParameterKind::Float},
    {"Aiming", AnimatorParameterKind::Bool},         {"Alert", AnimatorParameterKind::Trigger},
    {"CancelAlert", AnimatorParameterKind::Trigger}, {"Shoot", AnimatorParameterKind::Trigger},
    {"MeleeAttack", AnimatorParameterKind::Trigger}, {"MeleeType", AnimatorParameterKind::Int},
};
// The events of a blow, in the order they must come: the hit, the end of the blow, ready again.
constexpr const char* kBlowEvents[] = {"MeleeEvent", "EndMelee", "CanAttack"};

TEST(HumanoidGraphTest, HasTheBrainsParametersAndEveryBlowSendsItsEventsInOrder) {
    test::TestWorld world;
    const auto* graph = world->content().asset<AnimatorController>("animation/humanoid.json");
    ASSERT_NE(graph, nullptr);
    for (const Parameter& wanted : kBrainParameters) {
        const int index = graph->parameterIndex(wanted.name);
        // Stops here on a missing parameter, as a negative index cast to size_t would reach far
        // outside the vector.
        ASSERT_GE(index, 0) << wanted.name;
        EXPECT_EQ(graph->parameters[static_cast<size_t>(index)].kind, wanted.kind) << wanted.name;
    }

    // The brain picks blows 0 and 1 by "MeleeType"; each must land, end and free the next one.
    const int base = graph->layerIndex("Base Layer");
    ASSERT_GE(base, 0);
    for (const char* blow : {"Melee_0", "Melee_1"}) {
        const int state = graph->stateIndex(base, blow);
        ASSERT_GE(state, 0) << blow;
        const AnimatorStateDef& def =
            graph->layers[static_cast<size_t>(base)].states[static_cast<size_t>(state)];
        // Below zero, so that a hit at time 0 still passes. From then on the order is strict: a
        // hit and an "EndMelee" both at 0.4 would fail.
        float previous = -1.0f;
        for (const char* event : kBlowEvents) {
            // Takes the first event of that name; a later duplicate in the same state is not
            // looked at.
            const auto found = std::find_if(def.events.begin(), def.events.end(),
                                            [&](const ClipEventDef& e) { return e.function == event; });
            ASSERT_NE(found, def.events.end()) << blow << " has no " << event;
            EXPECT_GT(found->time, previous) << blow << ": " << event << " comes too early";
            previous = found->time;
        }
    }
}

} // namespace
