/*
 * Gives a button a scene to open, named in content and bound to the "OpenScene" message. The name
 * is checked against the build list before a load is requested.
 */
#include "gameplay/game/scene_link.h"

#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"
#include "gameplay/game/menu_messages.h"

namespace kx {

using namespace engine;

void SceneLink::describe(TypeBuilder<SceneLink>& t) {
    t.field("scene", &SceneLink::scene);
    t.message(msg::OpenScene, &SceneLink::OpenScene);
}

void SceneLink::OpenScene() {
    SceneManager& scenes = world().scenes();
    // A negative index means the name is not listed.
    if (scenes.buildIndexOf(scene) < 0) {
        log().warning(object().name() + ": the scene \"" + scene + "\" is not in the build list; it stays");
        return;
    }
    scenes.loadSceneAsync(scene);
}

} // namespace kx
