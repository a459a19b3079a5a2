#pragma once

// Knee bending for one two-joint mechanical leg. It sits on the hip: when the ankle comes
// nearer to the hip than the leg's length at start, the knee's IK target moves out (along
// the hip's x) and up the leg by the shortfall, and the knee and ankle turn to keep the two
// segments joined (the knee faces the hip, the ankle faces the knee).

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

namespace kx {

class LegIK : public engine::Reflect<LegIK, engine::Component> {
public:
    static constexpr const char* kTypeName = "LegIK";
    static void describe(engine::TypeBuilder<LegIK>& t);

    float legLength = 4.0f;     // metres; replaced at start by the hip-to-ankle distance
    engine::ObjectRef IKTarget; // the knee's target, a node under the hip
    engine::ObjectRef knee;
    engine::ObjectRef ankle;
    engine::Vec3 kneeBasePos{0.0f}; // IKTarget's local position at start
    float kneeOffset = 0.0f;        // metres the ankle is short of the leg's length
    float kneeOffsetFactor = 4.0f;  // outward knee travel per metre of shortfall
    float ankleDistance = 0.0f;     // metres from the hip to the ankle this frame

    void onStart() override;
    void update() override;
};

} // namespace kx
