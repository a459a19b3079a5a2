#include "engine/scene/scene_object.h"

#include "engine/scene/world.h"

#include <utility>

namespace engine {

SceneObject::SceneObject(World& world, SlotId id, std::string name)
    : world_(world), id_(id), name_(std::move(name)), node_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer) {
    if (layer >= 0 && layer < Layers::kCount) layer_ = layer;
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    const std::string previous = std::exchange(tag_, std::move(tag));
    world_.onTagChanged(*this, previous);
}

void SceneObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    world_.onActivityChanged(*this);
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    return world_.attachComponent(*this, type, true);
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (const auto& component : components_) {
        if (!component->pendingDestroy_ && component->typeInfo().isA(type)) return component.get();
    }
    return nullptr;
}

} // namespace engine
