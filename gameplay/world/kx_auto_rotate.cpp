/*
 * Turns the node a little each frame, scaling the step by frame time so the spin rate does not
 * follow the frame rate.
 */
#include "gameplay/world/kx_auto_rotate.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/time.h"

namespace kx {

using namespace engine;

void KxAutoRotate::describe(TypeBuilder<KxAutoRotate>& t) {
    t.field("Speed", &KxAutoRotate::Speed);
    t.field("Direction", &KxAutoRotate::Direction);
}

void KxAutoRotate::update() {
    node().rotate(Direction * Speed * time().deltaTime);
}

} // namespace kx
