#pragma once

// Follows another object's position after every object's frame step, optionally pinned to a
// fixed height above the floor (the floor is taken to lie at height 0). Markers, compasses and
// labels that must track a moving model without being its child use it.

#include "engine/scene/component.h"

namespace kx {

class KxCopyPosition : public engine::Reflect<KxCopyPosition, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxCopyPosition";
    static void describe(engine::TypeBuilder<KxCopyPosition>& t);

    engine::ObjectRef targetObject; // whose node to follow; unset: the position is left alone
    bool moveToFloor = true;        // pin the world height to floorOffset
    float floorOffset = 0.0f;       // metres above height 0

    void lateUpdate() override;
};

} // namespace kx
