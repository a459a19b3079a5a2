#pragma once

// The scene a document describes, live in a world as the scene manager loads it, rebuilt in
// full after each edit; document objects map to the live objects built from them, so the
// window editor can pick and highlight by document id.

#include "editor/object_id.h"
#include "engine/scene/object_ref.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace engine {
class World;
class SceneObject;
} // namespace engine

namespace kx::editor {

class SceneDocument;

class LiveScene {
public:
    explicit LiveScene(engine::World& world);

    // Replaces the world's scene with the document's. False, with the loader's message, when
    // the document does not load (the previous scene then stays).
    bool rebuild(const SceneDocument& document, std::string& error);

    engine::World& world() { return world_; }
    // The live object built from a document object; empty when there is none.
    engine::ObjectRef object(const ObjectId& id) const;
    // The document object `live` was built from, or the nearest one above it (a part of a
    // template instance answers for the instance).
    std::optional<ObjectId> idOf(const engine::SceneObject& live) const;
    // Wall-clock time of the last rebuild, in milliseconds.
    double lastRebuildMilliseconds() const { return lastRebuildMs_; }

private:
    void mapObject(const SceneDocument& document, const ObjectId& id, engine::SceneObject& live);

    engine::World& world_; // non-owning: the editor's window or a test owns it
    std::map<ObjectId, engine::ObjectRef> objects_;
    std::map<uint64_t, ObjectId> ids_; // by slot index and generation
    double lastRebuildMs_ = 0.0;
};

} // namespace kx::editor
