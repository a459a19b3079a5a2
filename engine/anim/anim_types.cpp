/*
 * Makes the controller asset and the animator component known to the reflection registry.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/scene/reflection.h"

namespace engine {

void registerAnimationTypes() {
    registerType<AnimatorController>();
    registerType<Animator>();
}

} // namespace engine
