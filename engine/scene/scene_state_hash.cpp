/*
 * Feeds the world's state into a hash in one fixed order: clock, generator words, then each root's
 * tree by recursion. The order is part of the result, so moving, adding or dropping an add()
 * changes the digest of an unchanged scene.
 */
#include "engine/scene/scene_state_hash.h"

#include "engine/scene/world.h"

namespace engine {

namespace {

// Depth first, children in order; the child count marks where a subtree ends.
void hashObject(const SceneObject& object, StateHash& hash) {
    hash.add(object.name());
    hash.add(object.activeSelf());
    const Node& node = object.node();
    hash.add(node.localPosition());
    hash.add(node.localRotation());
    hash.add(node.localScale());
    // The count goes in before the entries, so component data cannot be mistaken for the child
    // data that follows.
    hash.add(static_cast<uint64_t>(object.components().size()));
    for (const auto& component : object.components()) {
        hash.add(component->typeInfo().name());
        hash.add(component->enabled());
    }
    hash.add(node.childCount());
    for (const ObjectRef& child : node.children())
        if (const SceneObject* c = child.get()) hashObject(*c, hash);
}

} // namespace

void hashSceneState(World& world, StateHash& hash) {
    hash.add(static_cast<uint64_t>(world.frame()));
    hash.add(world.time().time);
    for (uint32_t word : world.random().state())
        hash.add(static_cast<uint64_t>(word));
    const std::vector<SceneObject*> roots = world.rootObjects();
    hash.add(static_cast<uint64_t>(roots.size()));
    for (const SceneObject* root : roots)
        hashObject(*root, hash);
}

} // namespace engine
