#pragma once

// Runs every animator in the world's animate phase, in creation order. Per animator:
//   1. advance the state machines by the frame time (scaled by the animator's speed);
//   2. raise the clip events crossed: each calls the named method, with its argument, on the
//      components of the animator's own object (a named message, so the same handler tables
//      serve); an event nobody answers logs one warning per name;
//   3. root motion: every active component of the object that receivesRootMotion() gets
//      onAnimatorMove() (it reads deltaPosition / deltaRotation, whatever applyRootMotion
//      says); with none, applyRootMotion moves and turns the node by the delta;
//   4. onAnimatorIK(layer) on the object's active components, for each layer with an IK pass.
// Handlers may destroy or deactivate the object; the remaining steps are then skipped.

#include "engine/scene/object_ref.h"
#include "engine/scene/world_system.h"

#include <cstdint>
#include <vector>

namespace engine {

class Animator;
struct ClipEventDef;

class AnimationSystem : public WorldSystem {
public:
    explicit AnimationSystem(World& world) : WorldSystem(world) {}

    void add(Animator* animator);
    void remove(Animator* animator);

    void animate(float deltaTime) override;

private:
    void raiseClipEvents(const Ref<Animator>& animator, const std::vector<const ClipEventDef*>& events);
    void applyRootMotion(const Ref<Animator>& animator);
    void runIkPasses(const Ref<Animator>& animator);
    static bool stillRunning(const Ref<Animator>& animator);
    // The object's components whose type overrides `step` (a Component::Step).
    const std::vector<Ref<Component>>& snapshotComponents(const SceneObject& object, uint32_t step);

    std::vector<Ref<Animator>> animators_;
    // Reused by every animator, so the phase does not allocate.
    std::vector<Ref<Component>> componentSnapshot_;
};

} // namespace engine
