/*
 * Passes the animator's root-motion callback on to the controller held in brain, and does nothing
 * while that reference is empty.
 */
#include "gameplay/ai/kx_ai_controller_root_motion.h"

#include "gameplay/ai/kx_ai_controller.h"

namespace kx {

using namespace engine;

void KxAIControllerRootMotion::describe(TypeBuilder<KxAIControllerRootMotion>& t) {
    t.field("brain", &KxAIControllerRootMotion::brain);
}

void KxAIControllerRootMotion::onAnimatorMove() {
    if (KxAIController* controller = brain.get()) controller->onAnimatorMove();
}

} // namespace kx
