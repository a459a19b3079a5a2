#include "engine/content/scene_manager.h"

#include "engine/content/content_store.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}

std::string SceneManager::scenePath(const std::string& name) {
    return "scenes/" + name + ".json";
}

const std::vector<std::string>& SceneManager::buildList() const {
    return world_.content().buildScenes();
}

int SceneManager::buildIndexOf(const std::string& name) const {
    const auto& list = buildList();
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void SceneManager::loadScene(const std::string& name) {
    pending_ = name;
}

void SceneManager::loadScene(int buildIndex) {
    const auto& list = buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        world_.log().error("Scene index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    loadScene(list[buildIndex]);
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(const std::string& name, int frames) {
    auto operation = std::make_shared<SceneLoadOperation>();
    operation->sceneName = name;
    operation->framesLeft = std::max(0, frames);
    background_.push_back(operation);
    return operation;
}

bool SceneManager::loadSceneNow(const std::string& name) {
    return performLoad(name);
}

bool SceneManager::loadSceneNow(const std::string& name, const nlohmann::json& scene,
                                std::vector<ObjectRef>* roots) {
    return performLoad(name, &scene, roots);
}

void SceneManager::processPendingLoad() {
    std::optional<std::string> next;
    next.swap(pending_);
    // Background loads count down; the first that is ready replaces the scene.
    for (auto it = background_.begin(); it != background_.end();) {
        auto& operation = *it;
        if (operation->framesLeft-- > 0) {
            ++it;
            continue;
        }
        if (!next) next = operation->sceneName;
        operation->done = true;
        it = background_.erase(it);
    }
    if (next) performLoad(*next);
}

bool SceneManager::performLoad(const std::string& name, const nlohmann::json* scene,
                               std::vector<ObjectRef>* roots) {
    const std::string path = scenePath(name);
    ContentStore& content = world_.content();
    std::vector<SceneObject*> templates;
    nlohmann::json settings;
    // Build first: a broken scene file leaves the current scene running.
    const bool built = scene ? content.loadSceneTemplatesFromJson(path, *scene, templates, settings)
                             : content.loadSceneTemplates(path, templates, settings);
    if (!built) {
        world_.log().error("Scene \"" + name + "\" could not be loaded");
        return false;
    }
    world_.destroyAllExceptKept();
    // Each scene starts the world's random sequence afresh from its seed, so a level plays the
    // same from the same input however it was reached (from its menu, after another level, or
    // on its own), and a run recorded from a level's start replays from that start.
    world_.random().reseed(world_.random().seed());
    activeName_ = name;
    activeSettings_ = settings;
    if (world_.tracing()) world_.trace({{"event", "sceneLoad"}, {"scene", name}});
    std::vector<ObjectRef> templateRefs;
    for (SceneObject* t : templates)
        templateRefs.push_back(t->ref());
    std::vector<SceneObject*> instances = world_.instantiateAll(templates);
    if (roots) {
        roots->clear();
        for (SceneObject* instance : instances)
            roots->push_back(instance ? instance->ref() : ObjectRef());
    }
    for (const ObjectRef& ref : templateRefs) {
        if (SceneObject* t = ref.get()) world_.destroyImmediate(*t);
    }
    world_.notifySceneLoaded();
    return true;
}

} // namespace engine
