#pragma once

// Plays an AnimatorController on its object: parameter values, per-layer playback, root
// motion and IK requests. There is no skinned skeleton: the animator is pure state that
// gameplay drives and reads, and the AnimationSystem advances each frame in the animate
// phase (clip events, root motion, IK callbacks; see animation_system.h).
//
// Names that the controller does not know (parameters, layers, states) log one warning per
// name and animator, and read 0 / false / -1. A parameter used as the wrong kind counts as
// unknown. A disabled animator, or one on an inactive object, does not advance.

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_ik.h"
#include "engine/anim/animator_layer_playback.h"
#include "engine/anim/animator_parameters.h"
#include "engine/anim/animator_state_info.h"
#include "engine/scene/component.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator : public Reflect<Animator, Component> {
public:
    static constexpr const char* kTypeName = "Animator";
    static void describe(TypeBuilder<Animator>& t);

    // Changing it (here or through setController) restarts parameters and playback on the next use.
    AssetRef<AnimatorController> controller;
    float speed = 1.0f;           // playback rate of every layer [Limit: >= 0]
    bool applyRootMotion = false; // root motion moves the node (unless a component receives it)

    // Installs another controller: parameters go back to its defaults, layers to their
    // default states and weights.
    void setController(AssetRef<AnimatorController> newController);

    // ---- parameters ------------------------------------------------------------------------
    bool hasParameter(std::string_view name) const;
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    // Damped write: follows `value` critically damped, arriving in about `dampTime` seconds;
    // call it every frame with that frame's `deltaTime`.
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    int getInt(std::string_view name) const;
    void setInt(std::string_view name, int value);
    bool getBool(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    // A trigger stays set until a transition that tests it fires.
    bool getTrigger(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // ---- layers and states -------------------------------------------------------------------
    int layerCount() const;
    int getLayerIndex(std::string_view name) const; // -1 (and a warning) when unknown
    std::string getLayerName(int layer) const;
    float getLayerWeight(int layer) const;
    void setLayerWeight(int layer, float weight); // clamped to [0, 1]
    // The state the layer plays; during a transition, the source state.
    AnimatorStateInfo getCurrentStateInfo(int layer) const;
    // The destination during a transition, otherwise empty.
    AnimatorStateInfo getNextStateInfo(int layer) const;
    bool isInTransition(int layer) const;
    // Jumps to `state` at `normalizedTime`. layer -1: the first layer that has the state.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // Blends into `state` over `durationSeconds`.
    void crossFade(std::string_view state, float durationSeconds, int layer = -1);

    // ---- root motion ------------------------------------------------------------------------
    // The base layer's motion of the last animation step, in world space (the node's rotation
    // applied), whether or not it was applied to the node.
    const Vec3& deltaPosition() const { return deltaPosition_; }
    const Quat& deltaRotation() const { return deltaRotation_; }
    // deltaPosition over the step's frame time (zero for a zero frame).
    Vec3 velocity() const;

    // ---- IK -----------------------------------------------------------------------------
    void setIKPosition(IkGoal goal, const Vec3& position) { goals_[index(goal)].position = position; }
    void setIKRotation(IkGoal goal, const Quat& rotation) { goals_[index(goal)].rotation = rotation; }
    void setIKPositionWeight(IkGoal goal, float weight) {
        goals_[index(goal)].positionWeight = clamp01(weight);
    }
    void setIKRotationWeight(IkGoal goal, float weight) {
        goals_[index(goal)].rotationWeight = clamp01(weight);
    }
    const IkGoalState& ikGoal(IkGoal goal) const { return goals_[index(goal)]; }
    void setLookAtPosition(const Vec3& position) { lookAt_.position = position; }
    void setLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    const LookAtState& lookAt() const { return lookAt_; }

    // A descendant named after the bone ("Hips", "Head", "RightHand", ...), searched depth
    // first below this object; null when the model has none.
    SceneObject* getBoneTransform(std::string_view boneName) const;

    void onCreate() override;
    void onDestroy() override;

private:
    friend class AnimationSystem;

    // One animation step: advances every layer by `deltaTime` seconds of frame time and
    // computes the root motion. Returns the clip events crossed, in layer order.
    std::vector<const ClipEventDef*> advance(float deltaTime);
    // Layers flagged for an IK pass, in order.
    std::vector<int> ikLayers() const;
    // A warning the first time `subject` is met as unknown.
    void warnOnce(const std::string& subject) const;

    static int index(IkGoal goal) { return static_cast<int>(goal); }
    // Builds parameters and playback when the controller changed since the last call. The
    // parameter values and playback are a cache of the controller, so const reads may build it.
    void sync() const;
    int parameter(std::string_view name, AnimatorParameterKind kind) const;
    int checkedLayer(int layer) const; // the layer index, or -1 after a warning
    int layerWithState(std::string_view state, int& layer) const;

    mutable const AnimatorController* built_ = nullptr; // what parameters_ and layers_ were made from
    mutable AnimatorParameters parameters_;
    mutable std::vector<AnimatorLayerPlayback> layers_;
    mutable std::set<std::string> warned_;
    Vec3 deltaPosition_{0.0f};
    Quat deltaRotation_ = kIdentity;
    float lastDeltaTime_ = 0.0f;
    IkGoalState goals_[kIkGoalCount];
    LookAtState lookAt_;
};

} // namespace engine
