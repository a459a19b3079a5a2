/*
 * Bends a leg by moving the knee's target in proportion to how far the ankle has come in toward
 * the hip. onStart stores the rest length and the target's rest position, and update measures
 * against both each frame.
 */
#include "gameplay/ik/leg_ik.h"

#include "engine/scene/field_traits.h"

namespace kx {

using namespace engine;

void LegIK::describe(TypeBuilder<LegIK>& t) {
    t.field("legLength", &LegIK::legLength);
    t.field("IKTarget", &LegIK::IKTarget);
    t.field("knee", &LegIK::knee);
    t.field("ankle", &LegIK::ankle);
    t.field("kneeBasePos", &LegIK::kneeBasePos);
    t.field("kneeOffset", &LegIK::kneeOffset);
    t.field("kneeOffsetFactor", &LegIK::kneeOffsetFactor);
    t.field("ankleDistance", &LegIK::ankleDistance);
}

void LegIK::onStart() {
    if (SceneObject* target = IKTarget.get()) kneeBasePos = target->node().localPosition();
    if (SceneObject* ankleObject = ankle.get())
        legLength = distance(node().position(), ankleObject->node().position());
}

// A leg without its ankle has nothing to bend toward; one without a target or knee bends what
// it has.
void LegIK::update() {
    SceneObject* ankleObject = ankle.get();
    if (!ankleObject) return;
    const Vec3 hip = node().position();
    ankleDistance = distance(hip, ankleObject->node().position());
    SceneObject* target = IKTarget.get();
    if (ankleDistance < legLength && target) {
        kneeOffset = legLength - ankleDistance;
        // The offset is added to the stored start position, not the current one, so it does not
        // pile up over frames. With length 4, distance 3.5 and factor 4, the shortfall of 0.5
        // moves x by 2 and z by -0.5.
        target->node().setLocalPosition(
            Vec3(kneeBasePos.x + kneeOffset * kneeOffsetFactor, kneeBasePos.y, kneeBasePos.z - kneeOffset));
    }
    const Vec3 up = node().up();
    if (SceneObject* kneeObject = knee.get()) {
        // The knee turns first: if the ankle hangs under it, that turn carries the ankle along,
        // and the ankle's own lookAt then has the last word.
        kneeObject->node().lookAt(hip, up);
        ankleObject->node().lookAt(kneeObject->node().position(), up);
    }
}

} // namespace kx
