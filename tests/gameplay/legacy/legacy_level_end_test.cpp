// A level of the older character ends like any other: placed under the game director, the
// character takes the slot of its player number, and its arrival at an end zone completes the
// level.

#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/objectives/kx_end_level_zone.h"
#include "legacy_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxGameSetup;

namespace {

class LegacyLevelEndTest : public test::LegacyFixture {
protected:
    KxGameSetup& director(const Vec3& endZoneAt) {
        KxGameSetup& setup = makeActor<KxGameSetup>("Director", [](KxGameSetup& g) {
            g.mode = KxGameSetup::GameMode::SinglePlayer;
            g.actualPlayerCount = 1;
        });
        SceneObject& zone = world.object("End Zone", &setup.object());
        zone.node().setPosition(endZoneAt);
        auto* trigger = zone.addComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = Vec3(4.0f, 2.0f, 4.0f);
        trigger->center = Vec3(0.0f, 1.0f, 0.0f);
        zone.addComponent<kx::KxEndLevelZone>();
        return setup;
    }
};

// Only the director's own player counts: one placed under it completes the level by standing in
// the zone; one placed elsewhere in the scene has no slot, and the level goes on.
TEST_F(LegacyLevelEndTest, ThePlacedCharacterCompletesTheLevelAtTheEndZone) {
    for (const bool underDirector : {true, false}) {
        SCOPED_TRACE(underDirector ? "under the director" : "outside it");
        const float x = underDirector ? 0.0f : 20.0f;
        SceneObject* group = spawn("templates/legacy/legacy_player.json", Vec3(x, 0.0f, 0.0f));
        ASSERT_TRUE(group);
        KxGameSetup& setup = director(Vec3(x, 0.0f, 0.0f));
        if (underDirector) group->node().setParent(&setup.object());
        world.run(0.5f);
        SceneObject* character = group->node().findChild("Player");
        ASSERT_TRUE(character);
        EXPECT_EQ(setup.actualPlayerPrefabs[0].get(), underDirector ? character : nullptr);
        EXPECT_EQ(setup.stage,
                  underDirector ? KxGameSetup::GameStage::levelComplete : KxGameSetup::GameStage::inGame);
        world->destroy(setup.object());
        world->destroy(*group);
        world.step(1);
    }
}

} // namespace
