/*
 * Loads a document into the world and records which live object came from which document object,
 * in both directions. rebuild() has the scene manager load the JSON, then walks document and live
 * tree side by side through mapObject(). object() and idOf() answer from the two maps this fills,
 * so their answers date from the last rebuild that succeeded.
 */
#include "editor/live_scene.h"

#include "editor/scene_document.h"
#include "engine/content/content_store.h"
#include "engine/content/scene_manager.h"
#include "engine/scene/world.h"

#include <chrono>
#include <vector>

namespace kx::editor {

namespace {
// Index 5 with generation 2 gives 5 * 2^32 + 2. An object with the same index but another
// generation has another key, so idOf() does not mistake it for the mapped one.
uint64_t slotKey(const engine::SceneObject& object) {
    return (static_cast<uint64_t>(object.id().index) << 32) | object.id().generation;
}
} // namespace

LiveScene::LiveScene(engine::World& world) : world_(world) {}

bool LiveScene::rebuild(const SceneDocument& document, std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<engine::ObjectRef> roots;
    const nlohmann::json scene(document.json());
    if (!world_.scenes().loadSceneNow(document.sceneName(), scene, &roots)) {
        const auto& failure = world_.content().lastError();
        error = failure ? failure->message() : document.scenePath() + ": the scene does not load";
        return false;
    }
    // Cleared only after the load has succeeded: on a refusal the old scene stays, and the maps
    // still have to match it.
    objects_.clear();
    ids_.clear();
    // The loader builds one root per entry of "objects", in order.
    const std::vector<ObjectId> top = document.children(ObjectId{});
    for (size_t i = 0; i < top.size() && i < roots.size(); ++i) {
        if (engine::SceneObject* live = roots[i].get()) mapObject(document, top[i], *live);
    }
    lastRebuildMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

void LiveScene::mapObject(const SceneDocument& document, const ObjectId& id, engine::SceneObject& live) {
    objects_[id] = live.ref();
    ids_[slotKey(live)] = id;
    // A template instance has the template's children first, then the ones the file adds.
    int offset = 0;
    if (auto path = document.templatePath(id)) {
        if (const TemplateSummary* summary = document.templates().find(*path)) offset = summary->childCount;
    }
    for (const ObjectId& child : document.children(id)) {
        // With two children from the template, the file's child 0 is live child 2. Where no live
        // child is found, that whole branch stays unmapped.
        if (engine::SceneObject* liveChild = live.node().child(offset + child.index()))
            mapObject(document, child, *liveChild);
    }
}

engine::ObjectRef LiveScene::object(const ObjectId& id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? engine::ObjectRef() : it->second;
}

std::optional<ObjectId> LiveScene::idOf(const engine::SceneObject& live) const {
    // Children that come from a template are not in the map, so the walk climbs until it meets an
    // object that is.
    for (const engine::SceneObject* at = &live; at; at = at->node().parentObject()) {
        auto it = ids_.find(slotKey(*at));
        if (it != ids_.end()) return it->second;
    }
    return std::nullopt;
}

} // namespace kx::editor
