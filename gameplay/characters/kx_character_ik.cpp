/*
 * Turns a set of optional target objects into weights and poses on the animator. Other code sets
 * the targets and the ikActive switch, either directly or through InsideVehicle; nothing reaches
 * the animator until its next IK callback. That callback either applies the look-at and the four
 * limb goals or takes the inactive path. Positions and rotations are read again on each active
 * callback, so the limbs follow targets that move.
 */
#include "gameplay/characters/kx_character_ik.h"

namespace kx {

using namespace engine;

void KxCharacterIK::describe(TypeBuilder<KxCharacterIK>& t) {
    t.field("animator", &KxCharacterIK::animator);
    t.field("ikActive", &KxCharacterIK::ikActive);
    t.field("leftHandTarget", &KxCharacterIK::leftHandTarget);
    t.field("rightHandTarget", &KxCharacterIK::rightHandTarget);
    t.field("leftFootTarget", &KxCharacterIK::leftFootTarget);
    t.field("rightFootTarget", &KxCharacterIK::rightFootTarget);
    t.field("lookObj", &KxCharacterIK::lookObj);
}

// The animator is looked up on this component's own object; without one there, onAnimatorIK
// returns before it touches any goal.
void KxCharacterIK::onStart() {
    animator = getComponent<Animator>();
}

// Replaces all four limb targets, including a weapon grip held in leftHandTarget. Whoever wants
// the hand back on the grip must assign that target again.
void KxCharacterIK::InsideVehicle(bool isInside, ObjectRef lHand, ObjectRef rHand, ObjectRef lFoot,
                                  ObjectRef rFoot) {
    leftHandTarget = lHand;
    rightHandTarget = rHand;
    leftFootTarget = lFoot;
    rightFootTarget = rFoot;
    ikActive = isInside;
}

void KxCharacterIK::onAnimatorIK(int) {
    Animator* ik = animator.get();
    if (!ik) return;
    if (!ikActive) {
        applyInactive(*ik);
        return;
    }
    applyLookAt(*ik);
    applyGoal(*ik, IkGoal::LeftHand, leftHandTarget);
    applyGoal(*ik, IkGoal::RightHand, rightHandTarget);
    applyGoal(*ik, IkGoal::LeftFoot, leftFootTarget);
    applyGoal(*ik, IkGoal::RightFoot, rightFootTarget);
}

// The left hand and the head follow the animation. Goals that still have a target keep the
// weights they were given; those without one are released.
void KxCharacterIK::applyInactive(Animator& ik) {
    // The left hand is released even if leftHandTarget is still set, so clearing ikActive alone is
    // enough to take the hand off a grip.
    releaseGoal(ik, IkGoal::LeftHand);
    ik.setLookAtWeight(0.0f);
    const std::pair<IkGoal, const ObjectRef*> others[] = {{IkGoal::RightHand, &rightHandTarget},
                                                          {IkGoal::LeftFoot, &leftFootTarget},
                                                          {IkGoal::RightFoot, &rightFootTarget}};
    for (const auto& [goal, target] : others) {
        if (!*target) releaseGoal(ik, goal);
    }
}

void KxCharacterIK::applyLookAt(Animator& ik) {
    SceneObject* target = lookObj.get();
    if (!target) {
        ik.setLookAtWeight(0.0f);
        return;
    }
    ik.setLookAtWeight(1.0f);
    ik.setLookAtPosition(target->node().position());
}

void KxCharacterIK::applyGoal(Animator& ik, IkGoal goal, const ObjectRef& target) {
    SceneObject* node = target.get();
    if (!node) {
        releaseGoal(ik, goal);
        return;
    }
    ik.setIKPositionWeight(goal, 1.0f);
    ik.setIKRotationWeight(goal, 1.0f);
    ik.setIKPosition(goal, node->node().position());
    ik.setIKRotation(goal, node->node().rotation());
}

void KxCharacterIK::releaseGoal(Animator& ik, IkGoal goal) {
    ik.setIKPositionWeight(goal, 0.0f);
    ik.setIKRotationWeight(goal, 0.0f);
}

} // namespace kx
