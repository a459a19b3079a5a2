#include "editor/edit_commands.h"
#include "editor/edit_history.h"
#include "editor/scene_validation.h"
#include "editor_test_support.h"
#include "engine/content/scene_manager.h"
#include "gameplay/characters/kx_character.h"
#include "support/linked_content.h"

#include <glm/geometric.hpp>

using kx::editor::EditHistory;
using kx::editor::ObjectId;
using kx::editor::SceneDocument;
using kx::editor::SceneValidator;
namespace edits = kx::editor;

namespace {

// A designer's session without the window: in a copy of a small scene, place a waypoint route
// and an enemy, make it patrol the route and save; the game then loads the saved scene and the
// enemy walks the route.
TEST(EditorSession, AnEnemyPlacedOnANewRouteWalksItInTheSavedScene) {
    test::registerAllTypes();
    test::LinkedContent content;
    SceneDocument document;
    std::string error;
    ASSERT_TRUE(document.load(test::contentDir(), "scenes/Sandbox.json", error)) << error;
    ASSERT_TRUE(document.saveAs(content.root(), "scenes/PatrolYard.json", error)) << error;
    SceneValidator validator(content.root());
    EditHistory history(document, validator);

    // Far from the player at the origin, in a corner of the yard.
    const engine::Vec3 first(-12, 0, -12);
    const engine::Vec3 second(-12, 0, -6);
    auto route = edits::placeRoute(document, "Route Corner", {first, second}, error);
    ASSERT_TRUE(route && history.apply(*route, error)) << error;
    auto enemy =
        edits::placeTemplate(document, "templates/characters/enemy_soldier.json", first, ObjectId{}, error);
    ASSERT_TRUE(enemy && history.apply(*enemy, error)) << error;
    const ObjectId enemyId = *enemy->result;
    auto patrol = edits::assignRoute(document, enemyId, *route->result, error);
    ASSERT_TRUE(patrol && history.apply(*patrol, error)) << error;
    // Short sight, so the player across the yard does not draw it off the route.
    auto sight = edits::setField(document, enemyId, {"KxAIController", 0}, "awarnessDistance", 2, error);
    ASSERT_TRUE(sight && history.apply(*sight, error)) << error;
    ASSERT_TRUE(document.save(error)) << error;
    history.markSaved();
    EXPECT_FALSE(history.modified());

    engine::World world(content.root());
    world.log().setConsoleEnabled(false);
    ASSERT_TRUE(world.scenes().loadSceneNow("PatrolYard"));
    engine::SceneObject* placed = world.find(document.name(enemyId));
    ASSERT_TRUE(placed);
    kx::KxCharacter* character = placed->getComponent<kx::KxCharacter>();
    ASSERT_TRUE(character);
    auto flatDistance = [&](const engine::Vec3& to) {
        const engine::Vec3 at = character->model()->node().position();
        return glm::length(engine::Vec3(at.x - to.x, 0.0f, at.z - to.z));
    };
    world.step(1.0f / 60.0f);
    ASSERT_TRUE(character->model());
    const float start = flatDistance(second);
    float closest = start;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.step(1.0f / 60.0f);
        closest = std::min(closest, flatDistance(second));
    }
    EXPECT_GT(start, 5.0f);
    EXPECT_LT(closest, 1.0f) << "the enemy did not reach the route's second waypoint";
}

} // namespace
