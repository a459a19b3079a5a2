/*
 * Implements the object-side changes that the World must hear about. A new tag or activity flag is
 * stored first and reported second, so the world updates its tag index or runs component hooks
 * from the new state. Setters return early when nothing changes, so no needless report goes out.
 */
#include "engine/scene/scene_object.h"

#include "engine/scene/world.h"

#include <utility>

namespace engine {

namespace {
// One block for the tag most objects keep.
const SharedString& defaultTag() {
    static const SharedString tag{std::string(SceneObject::kDefaultTag)};
    return tag;
}
} // namespace

SceneObject::SceneObject(World& world, SlotId id, SharedString name)
    : world_(world), id_(id), name_(std::move(name)), tag_(defaultTag()), node_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer) {
    if (layer >= 0 && layer < Layers::kCount) layer_ = layer;
}

void SceneObject::setTag(std::string tag) {
    if (tag_ == tag) return;
    shareTag(SharedString(std::move(tag)));
}

void SceneObject::shareTag(const SharedString& tag) {
    if (tag_ == tag.str()) return;
    // The old tag is kept alive in a local, because the world needs it to find the index list the
    // object leaves.
    const SharedString previous = std::exchange(tag_, tag);
    world_.onTagChanged(*this, previous.str());
}

void SceneObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    world_.onActivityChanged(*this);
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    return world_.attachComponent(*this, type, true);
}

// The first match in attachment order wins, and a component already marked for destruction is
// passed over.
Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (const auto& component : components_) {
        if (!component->pendingDestroy_ && component->typeInfo().isA(type)) return component.get();
    }
    return nullptr;
}

} // namespace engine
