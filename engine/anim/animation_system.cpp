/*
 * Keeps a list of animators by handle and steps them once per animate() call. For each one,
 * advance() yields the crossed events and the root motion, which feed the event, root motion and
 * IK stages in that order. Those stages call out to gameplay code, so handles are carried through
 * and tested again after callbacks.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animator.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

// A second add of the same animator is ignored, so it cannot advance twice in one frame.
void AnimationSystem::add(Animator* animator) {
    Ref<Animator> ref(animator);
    if (std::find(animators_.begin(), animators_.end(), ref) == animators_.end()) animators_.push_back(ref);
}

void AnimationSystem::remove(Animator* animator) {
    std::erase(animators_, Ref<Animator>(animator));
}

// Handles to the object's components, taken before calling out: a callback may add or
// destroy components. Components that keep the base class's empty hook are left out.
const std::vector<Ref<Component>>& AnimationSystem::snapshotComponents(const SceneObject& object,
                                                                       uint32_t step) {
    // Both stages share this buffer and the next call overwrites it, so a caller must finish its
    // loop before asking again.
    componentSnapshot_.clear();
    for (const auto& component : object.components()) {
        if (component->typeInfo().overriddenSteps() & step) componentSnapshot_.emplace_back(component.get());
    }
    return componentSnapshot_;
}

bool AnimationSystem::stillRunning(const Ref<Animator>& animator) {
    Animator* live = animator.get();
    return live && !live->pendingDestroy() && live->isActiveAndEnabled();
}

void AnimationSystem::animate(float deltaTime) {
    std::erase_if(animators_, [](const Ref<Animator>& animator) { return !animator.valid(); });
    // Animators created by a handler during this phase start next frame.
    const std::vector<Ref<Animator>> running = animators_;
    for (const Ref<Animator>& animator : running) {
        if (!stillRunning(animator)) continue;
        std::vector<const ClipEventDef*> events = animator->advance(deltaTime);
        raiseClipEvents(animator, events);
        // Event handlers may have stopped this animator, and root motion handlers may do so before
        // the IK stage, hence a test ahead of each.
        if (stillRunning(animator)) applyRootMotion(animator);
        if (stillRunning(animator)) runIkPasses(animator);
    }
}

void AnimationSystem::raiseClipEvents(const Ref<Animator>& animator,
                                      const std::vector<const ClipEventDef*>& events) {
    for (const ClipEventDef* event : events) {
        if (!stillRunning(animator)) return;
        Animator& live = *animator;
        if (!world().send(live.object(), event->function, event->argument, false, &live)) {
            live.warnOnce("animation event \"" + event->function + "\" has no receiver");
        }
    }
}

void AnimationSystem::applyRootMotion(const Ref<Animator>& animator) {
    bool received = false;
    for (const Ref<Component>& ref : snapshotComponents(animator->object(), Component::kRootMotionStep)) {
        Component* component = ref.get();
        // An earlier handler in this loop may have destroyed or disabled a component that was live
        // when the snapshot was taken.
        if (!component || component->pendingDestroy() || !component->isActiveAndEnabled()) continue;
        if (!component->receivesRootMotion()) continue;
        received = true;
        component->onAnimatorMove();
        if (!stillRunning(animator)) return;
    }
    Animator& live = *animator;
    if (received || !live.applyRootMotion) return;
    Node& node = live.node();
    // With the delta on the left, the turn is about world up: a node at 90 degrees with a frame
    // turn of 10 ends at 100.
    node.setPositionAndRotation(node.position() + live.deltaPosition(),
                                live.deltaRotation() * node.rotation());
}

void AnimationSystem::runIkPasses(const Ref<Animator>& animator) {
    for (int layer : animator->ikLayers()) {
        // The snapshot is taken again for each layer, so a component added during one layer's
        // callbacks can take part in the next.
        for (const Ref<Component>& ref : snapshotComponents(animator->object(), Component::kAnimatorIKStep)) {
            Component* component = ref.get();
            if (!component || component->pendingDestroy() || !component->isActiveAndEnabled()) continue;
            component->onAnimatorIK(layer);
            if (!stillRunning(animator)) return;
        }
    }
}

} // namespace engine
