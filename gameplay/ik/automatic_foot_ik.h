#pragma once

// Procedural foot placement for many-legged walkers (spider-like robots) that the character
// animation system does not drive. It sits on the walker's body, the node the legs hang from:
// it keeps one world-space target per foot planted on the ground, steps a foot (even and odd
// legs in alternate frames) when the body has carried its rest position too far from it,
// turns each leg toward its foot and bobs the body over the ground. At its owner's death it
// lets the legs go as jointed rigid bodies.
//
// Lists: legs[i] pairs with footPos[i] (the target), actualFootPos[i] (the rest position, a
// child of the body) and ankles[i]. Only the legs that have a target and a rest position move;
// ankles are optional per leg. Foot targets are detached from the body at start and planted at
// their rest positions; they are destroyed with the walker.
//
// A stepping foot's ankle passes to its new spot along ankleAnimCurve: from the step until the
// curve's last key its height is the target's plus the curve's value at the seconds since the
// step (anklePassing[i] is set meanwhile). An empty curve keeps the ankles at their targets.
//
// Ground rays go straight down against `groundLayers` only (empty: the Floor layer).

#include "engine/core/curve.h"
#include "engine/core/curve_field.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "engine/scene/object_ref.h"

#include <optional>
#include <vector>

namespace kx {

class AutomaticFootIK : public engine::Reflect<AutomaticFootIK, engine::Component> {
public:
    static constexpr const char* kTypeName = "AutomaticFootIK";
    static void describe(engine::TypeBuilder<AutomaticFootIK>& t);

    static constexpr float kBodyRayLength = 2.0f; // metres below the body
    static constexpr float kStepRayLift = 1.0f;   // the step ray starts this far above the target
    static constexpr float kStepRayLength = 1.5f;
    static constexpr float kStepReach = 10.0f; // a step lands this many frames of motion ahead

    engine::Curve torsoLoop;         // body bob over time, metres
    float torsoYOrig = 0.0f;         // the body's local height at start
    float characterHeight = 0.0f;    // ground distance at start minus heightOffset, metres
    float heightOffset = 0.2f;       // metres
    float torsoAnimSpeed = 1.0f;     // time scale of torsoLoop
    float averageAnkleHeight = 0.0f; // characterHeight minus the current ground distance
    std::vector<engine::ObjectRef> legs;
    int activeLeg = 0;                            // the group (even 0, odd 1) that may step this frame
    float legTimer = 0.5f;                        // seconds, least time between two steps
    float actualLegTimer = 0.0f;                  // game time of the last step
    float legsSpeed = 1.0f;                       // rate of the legs' turn toward their feet
    float stepHeight = 0.2f;                      // metres, foot target above the ground hit
    std::vector<engine::ObjectRef> footPos;       // world-space foot targets
    std::vector<engine::ObjectRef> actualFootPos; // rest positions, children of the body
    float maxDistance = 0.5f;                     // metres between target and rest that trigger a step
    std::vector<engine::ObjectRef> ankles;
    std::vector<bool> anklePassing; // one per ankle from start: its foot is on the way to a new spot
    engine::Curve ankleAnimCurve;   // the passing ankle's lift, metres over seconds since the step
    float speed = 0.0f;             // metres the body moved since the previous frame
    engine::Vec3 lastPos{0.0f}, actualPos{0.0f};
    engine::LayerMask groundLayers; // empty: the Floor layer

    // The number of legs that have a target and a rest position listed.
    size_t legCount() const;

    void onStart() override;
    void update() override;
    void onDestroy() override;

    // Called by a dying character: each leg gets a collider and, where its parent has a body,
    // a joint to that body (authored ones are switched on, with their own limits), and a rigid
    // body; then this component stops.
    void InitiateRagdoll();

private:
    void detachFootTargets();
    void plantFeet();
    void moveLegs();
    void step(engine::Node& target, const engine::Node& rest);
    void startPassing(size_t ankle, float now);
    float ankleLift(size_t ankle, float now);
    void turnLeg(engine::Node& leg, const engine::Vec3& foot) const;
    void bobBody();
    std::optional<float> groundDistance(const engine::Vec3& from, float length) const;
    engine::Node* nodeAt(const std::vector<engine::ObjectRef>& list, size_t index) const;

    std::vector<float> passingSince_; // game time each passing ankle's step began
};

} // namespace kx
