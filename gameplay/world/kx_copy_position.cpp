/*
 * Copies the target's position in the late update, then optionally replaces the height.
 */
#include "gameplay/world/kx_copy_position.h"

#include "engine/scene/field_traits.h"

namespace kx {

using namespace engine;

void KxCopyPosition::describe(TypeBuilder<KxCopyPosition>& t) {
    t.field("targetObject", &KxCopyPosition::targetObject);
    t.field("moveToFloor", &KxCopyPosition::moveToFloor);
    t.field("floorOffset", &KxCopyPosition::floorOffset);
}

void KxCopyPosition::lateUpdate() {
    if (SceneObject* target = targetObject.get()) node().setPosition(target->node().position());
    // Applies without a target too: the object then keeps its x and z and only its height is set.
    if (moveToFloor) {
        Vec3 position = node().position();
        position.y = floorOffset;
        node().setPosition(position);
    }
}

} // namespace kx
