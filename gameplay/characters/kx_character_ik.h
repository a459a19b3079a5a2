#pragma once

// Places the model's hands and feet on target nodes through the animator's IK goals (the left
// hand on the weapon's grip, hands and feet on a vehicle's controls) and turns the head
// toward an object. A goal without a target is released to the animation (weight 0), so that
// clearing a target never leaves a limb at the target's last position.

#include "engine/anim/animator.h"
#include "engine/scene/component.h"

namespace kx {

class KxCharacterIK : public engine::Reflect<KxCharacterIK, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxCharacterIK";
    static void describe(engine::TypeBuilder<KxCharacterIK>& t);

    bool ikActive = true;
    engine::ObjectRef leftHandTarget;
    engine::ObjectRef rightHandTarget;
    engine::ObjectRef leftFootTarget;
    engine::ObjectRef rightFootTarget;
    engine::ObjectRef lookObj;

    // Seats the limbs on a vehicle's controls, or releases them (empty targets) on leaving.
    void InsideVehicle(bool isInside, engine::ObjectRef lHand, engine::ObjectRef rHand,
                       engine::ObjectRef lFoot, engine::ObjectRef rFoot);

    void onStart() override;
    void onAnimatorIK(int layer) override;

protected:
    engine::Ref<engine::Animator> animator;

private:
    void applyInactive(engine::Animator& ik);
    void applyLookAt(engine::Animator& ik);
    // Weight 1 on the target's pose, or weight 0 without a target.
    static void applyGoal(engine::Animator& ik, engine::IkGoal goal, const engine::ObjectRef& target);
    static void releaseGoal(engine::Animator& ik, engine::IkGoal goal);
};

} // namespace kx
