/*
 * Walks a many-legged body by moving world-space foot targets and turning the legs after them.
 * Start has to detach and plant the targets and take the body's rest height before the first
 * update. Each update first measures the body's motion and moves feet, ankles and legs, then bobs
 * the body, so a frame's speed includes the bob of the frame before. Ground heights come from one
 * downward ray helper, and its callers keep a fallback value when it finds nothing. A ragdoll ends
 * the walking by disabling the component.
 */
#include "gameplay/ik/automatic_foot_ik.h"

#include "engine/core/ray.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"

#include <algorithm>

namespace kx {

using namespace engine;

// Running state is listed beside the settings, but onStart overwrites torsoYOrig, lastPos and
// actualPos. A loaded characterHeight survives when there is no ground under the body at start.
void AutomaticFootIK::describe(TypeBuilder<AutomaticFootIK>& t) {
    t.field("torsoLoop", &AutomaticFootIK::torsoLoop);
    t.field("torsoYOrig", &AutomaticFootIK::torsoYOrig);
    t.field("characterHeight", &AutomaticFootIK::characterHeight);
    t.field("heightOffset", &AutomaticFootIK::heightOffset);
    t.field("torsoAnimSpeed", &AutomaticFootIK::torsoAnimSpeed);
    t.field("averageAnkleHeight", &AutomaticFootIK::averageAnkleHeight);
    t.field("legs", &AutomaticFootIK::legs);
    t.field("activeLeg", &AutomaticFootIK::activeLeg);
    t.field("legTimer", &AutomaticFootIK::legTimer);
    t.field("actualLegTimer", &AutomaticFootIK::actualLegTimer);
    t.field("legsSpeed", &AutomaticFootIK::legsSpeed);
    t.field("stepHeight", &AutomaticFootIK::stepHeight);
    t.field("footPos", &AutomaticFootIK::footPos);
    t.field("actualFootPos", &AutomaticFootIK::actualFootPos);
    t.field("maxDistance", &AutomaticFootIK::maxDistance);
    t.field("ankles", &AutomaticFootIK::ankles);
    t.field("anklePassing", &AutomaticFootIK::anklePassing);
    t.field("ankleAnimCurve", &AutomaticFootIK::ankleAnimCurve);
    t.field("speed", &AutomaticFootIK::speed);
    t.field("lastPos", &AutomaticFootIK::lastPos);
    t.field("actualPos", &AutomaticFootIK::actualPos);
    t.field("groundLayers", &AutomaticFootIK::groundLayers);
}

size_t AutomaticFootIK::legCount() const {
    // The shortest list decides: 6 legs with 4 targets and 6 rest positions give 4. Ankles are
    // left out because they are optional.
    return std::min({legs.size(), footPos.size(), actualFootPos.size()});
}

// Null for an index past the end as well as for an empty reference, so callers need one test for
// both.
Node* AutomaticFootIK::nodeAt(const std::vector<ObjectRef>& list, size_t index) const {
    SceneObject* object = index < list.size() ? list[index].get() : nullptr;
    return object ? &object->node() : nullptr;
}

// Start: the targets leave the body and stand on the ground under their rest positions, and
// the body's motion is measured from where it stands (not from the origin), so the first
// frame takes no giant step.
void AutomaticFootIK::onStart() {
    // Must come before the first ground ray below, which already uses this mask.
    if (groundLayers == LayerMask{}) groundLayers = LayerMask::of(world().layers().indexOf(layer::Floor));
    detachFootTargets();
    if (!ankles.empty()) anklePassing.assign(ankles.size(), false);
    // Same length as anklePassing, so one bounds check on anklePassing covers both lists.
    passingSince_.assign(anklePassing.size(), 0.0f);
    torsoYOrig = node().localPosition().y;
    // A body 1.0 m above the ground with heightOffset 0.2 gets characterHeight 0.8.
    if (std::optional<float> ground = groundDistance(node().position(), kBodyRayLength))
        characterHeight = *ground - heightOffset;
    actualPos = lastPos = node().position();
    plantFeet();
}

void AutomaticFootIK::detachFootTargets() {
    for (const ObjectRef& target : footPos) {
        // Left under the body, the targets would be carried along with it and no foot would ever
        // stay planted.
        if (SceneObject* object = target.get()) object->node().setParent(nullptr, true);
    }
}

void AutomaticFootIK::plantFeet() {
    for (size_t i = 0; i < legCount(); ++i) {
        Node* target = nodeAt(footPos, i);
        const Node* rest = nodeAt(actualFootPos, i);
        if (!target || !rest) continue;
        Vec3 planted = rest->position();
        // The ray starts kStepRayLift above the rest position, so it also finds ground that is
        // higher than the foot. Rest height 0.3 over ground at 0: the ray starts at 1.3 and hits
        // after 1.3, so the target lands at 0.3 + 1.0 - 1.3 + 0.2 = 0.2, which is stepHeight above
        // the ground. Without a hit the rest height is used.
        if (std::optional<float> ground =
                groundDistance(planted + Vec3(0.0f, kStepRayLift, 0.0f), kStepRayLength))
            planted.y = planted.y + kStepRayLift - *ground + stepHeight;
        target->setPosition(planted);
    }
}

void AutomaticFootIK::update() {
    moveLegs();
    bobBody();
}

void AutomaticFootIK::moveLegs() {
    lastPos = actualPos;
    actualPos = node().position();
    // Metres per frame, not per second; step multiplies it by a number of frames.
    speed = distance(lastPos, actualPos);
    const size_t count = legCount();
    if (count == 0) return;
    const float now = static_cast<float>(time().time);
    for (size_t i = 0; i < count; ++i) {
        Node* leg = nodeAt(legs, i);
        Node* target = nodeAt(footPos, i);
        const Node* rest = nodeAt(actualFootPos, i);
        if (!leg || !target || !rest) continue;
        if (static_cast<int>(i % 2) == activeLeg) {
            // The timer is shared by all legs and restarted inside the loop, so with a legTimer of
            // zero or more one foot at most steps per frame. After a step at 3.0 s with legTimer
            // 0.5, the next has to wait until after 3.5 s.
            if (distance(target->position(), rest->position()) > maxDistance &&
                now - actualLegTimer > legTimer) {
                step(*target, *rest);
                actualLegTimer = now;
                startPassing(i, now);
            }
        } else if (Node* ankle = nodeAt(ankles, i)) {
            // Only the height follows the target; x and z stay where the leg carries the ankle.
            // This runs in the frames when the leg's group may not step.
            const Vec3 at = ankle->position();
            ankle->setPosition(Vec3(at.x, target->position().y + ankleLift(i, now), at.z));
        }
        // After the step, so the leg already turns toward the new spot in the same frame.
        turnLeg(*leg, target->position());
    }
    // Swaps 0 and 1, and relies on activeLeg being one of them: another value would lock out at
    // least one group.
    activeLeg = 1 - activeLeg;
}

// The foot lands past its rest position, ahead by the body's recent motion, on the ground.
void AutomaticFootIK::step(Node& target, const Node& rest) {
    const Vec3 toRest = normalizeOrZero(rest.position() - target.position());
    // Moving 0.05 m per frame puts the foot 0.05 * 10 = 0.5 m beyond its rest position, in the
    // direction from the old target. A body at rest gives speed 0 and the foot lands on the rest
    // position.
    Vec3 landing = rest.position() + toRest * speed * kStepReach;
    if (std::optional<float> ground =
            groundDistance(landing + Vec3(0.0f, kStepRayLift, 0.0f), kStepRayLength))
        landing.y = landing.y + kStepRayLift - *ground + stepHeight;
    target.setPosition(landing);
}

void AutomaticFootIK::startPassing(size_t ankle, float now) {
    // The curve test also protects ankleLift, which reads the last key without checking that there
    // is one.
    if (ankle >= anklePassing.size() || ankleAnimCurve.empty()) return;
    anklePassing[ankle] = true;
    passingSince_[ankle] = now;
}

// The passing ankle's height above its target; the pass ends after the curve's last key.
float AutomaticFootIK::ankleLift(size_t ankle, float now) {
    if (ankle >= anklePassing.size() || !anklePassing[ankle]) return 0.0f;
    const float elapsed = now - passingSince_[ankle];
    // With a last key at 0.4 s, a pass begun at 10.0 s ends at the first check from 10.4 s on; the
    // ankle then sits at its target's height.
    if (elapsed >= ankleAnimCurve.keys().back().time) {
        anklePassing[ankle] = false;
        return 0.0f;
    }
    return ankleAnimCurve(elapsed);
}

void AutomaticFootIK::turnLeg(Node& leg, const Vec3& foot) const {
    const Quat current = leg.rotation();
    const Quat aim = lookRotation(foot - leg.position(), node().forward(), current);
    // Covers a share of the remaining turn each frame: 0.02 s at legsSpeed 1 is 2 percent, so the
    // leg eases toward the foot.
    leg.setRotation(slerp(current, aim, time().deltaTime * legsSpeed));
}

// Without ground under the body the last measured ankle height is kept.
void AutomaticFootIK::bobBody() {
    if (std::optional<float> ground = groundDistance(node().position(), kBodyRayLength))
        averageAnkleHeight = characterHeight - *ground;
    const Vec3 current = node().localPosition();
    const float bob = torsoLoop(static_cast<float>(time().time) * torsoAnimSpeed);
    const Vec3 target(current.x, torsoYOrig + bob + averageAnkleHeight, current.z);
    // Closes a deltaTime share of the gap per frame, which smooths jumps in the measured ground.
    // Local x and z are kept, so horizontal movement is left to others.
    node().setLocalPosition(lerp(current, target, time().deltaTime));
}

// The distance is measured from `from`, so a caller that raised the start has to take the lift off
// again. A world without physics counts as no ground.
std::optional<float> AutomaticFootIK::groundDistance(const Vec3& from, float length) const {
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return std::nullopt;
    const std::optional<RayHit> hit =
        physics->raycast(Ray{from, Vec3(0.0f, -1.0f, 0.0f)}, length, groundLayers);
    if (!hit) return std::nullopt;
    return hit->distance;
}

void AutomaticFootIK::onDestroy() {
    for (const ObjectRef& target : footPos) {
        // The targets were detached at start, so destroying the walker's hierarchy would leave
        // them behind in the scene.
        if (SceneObject* object = target.get()) world().destroy(*object);
    }
}

void AutomaticFootIK::InitiateRagdoll() {
    for (const ObjectRef& ref : legs) {
        SceneObject* leg = ref.get();
        if (!leg) continue;
        if (Collider* collider = leg->getComponent<Collider>())
            collider->setEnabled(true);
        else
            leg->addComponent<BoxCollider>();
        if (!leg->getComponent<RigidBody>()) leg->addComponent<RigidBody>();
        SceneObject* parent = leg->node().parentObject();
        // A parent that is itself one of the legs has its body by now only if it comes earlier in
        // the list, so parents should be listed before children. A leg whose parent has no body
        // gets no joint and falls freely.
        RigidBody* parentBody = parent ? parent->getComponent<RigidBody>() : nullptr;
        if (!parentBody) continue;
        ConeTwistJoint* joint = leg->getComponent<ConeTwistJoint>();
        if (!joint) joint = leg->addComponent<ConeTwistJoint>();
        // Made again with the parent's body: a joint built before it was connected holds the
        // leg to the world.
        joint->setEnabled(false);
        joint->connectedBody = parentBody;
        joint->setEnabled(true);
    }
    // Stops the updates, which would otherwise keep turning the legs against the physics. The foot
    // targets remain until onDestroy.
    setEnabled(false);
}

} // namespace kx
