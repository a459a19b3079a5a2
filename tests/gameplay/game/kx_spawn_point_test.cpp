#include "gameplay/game/kx_spawn_point.h"
#include "kx_game_setup_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Four real spawn points with their trigger spheres and an editor marker each.
constexpr const char* kRealPoints = R"(
    {"name": "Point0", "id": "rp0", "position": [-6, 0, 5],
     "components": [{"type": "KxSpawnPoint"}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.8, "center": [0, 0.9, 0]}],
     "children": [{"name": "Marker0"}]},
    {"name": "Point1", "id": "rp1", "position": [-2, 0, 5],
     "components": [{"type": "KxSpawnPoint"}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.8, "center": [0, 0.9, 0]}]},
    {"name": "Point2", "id": "rp2", "position": [2, 0, 5],
     "components": [{"type": "KxSpawnPoint"}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.8, "center": [0, 0.9, 0]}]},
    {"name": "Point3", "id": "rp3", "position": [6, 0, 5],
     "components": [{"type": "KxSpawnPoint"}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.8, "center": [0, 0.9, 0]}]},
)";

class SpawnPointTest : public test::GameSetupLevel {
protected:
    void SetUp() override {
        start(
            R"("playersInGame": [true, true, false, false])",
            R"("mode": "DeathMatch", "actualPlayerCount": 2, "playersSpawnPos": ["@rp0", "@rp1", "@rp2", "@rp3"])",
            kRealPoints);
        step(3);
    }
    std::vector<bool> occupancy() const { return director()->spawnPointFull; }
};

// A point is full while a player stands in it, free once he walks off or his body is gone, and
// its markers are hidden in play; the director reads them every frame.
TEST_F(SpawnPointTest, FullWhileAPlayerStandsInItFreeWhenHeLeavesOrIsGone) {
    EXPECT_EQ(occupancy(), (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(named("Marker0")->activeSelf());

    model(0)->node().setPosition(Vec3(-6.0f, 0.0f, -5.0f));
    step(3);
    EXPECT_EQ(occupancy(), (std::vector<bool>{false, true, false, false}));

    director()->DestroyPlayer(1); // a destroyed player sends no exit from the trigger
    step(3);
    EXPECT_EQ(occupancy(), (std::vector<bool>{false, false, false, false}));
}

// A rejoining player never lands on the point another player stands on while one is free.
TEST_F(SpawnPointTest, ARejoinAvoidsTheOccupiedPoint) {
    const Vec3 occupied = named("Point0")->node().position();
    for (int rejoin = 0; rejoin < 12; ++rejoin) {
        kill(1);
        director()->RespawnPlayer(1);
        step(3);
        const Vec3 at = model(1)->node().position();
        EXPECT_GT(distance(Vec3(at.x, 0.0f, at.z), occupied), 1.0f) << "rejoin " << rejoin;
    }
}

} // namespace
