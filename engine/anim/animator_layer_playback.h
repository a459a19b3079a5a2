#pragma once

// The playback of one controller layer: the state it plays and, during a transition, the
// state it blends into. Each frame it advances both, collects the clip events crossed, and
// when no transition is running picks the first one whose exit time and conditions hold
// (any-state transitions first, then the current state's, each in file order). A running
// transition is not interrupted by others; play() and crossFade() replace it. The conditions
// are tested again only when the state changed or a parameter they read did; in between the
// layer keeps the transitions whose conditions held and checks only their exit times.

#include "engine/anim/animator_state_info.h"
#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

class AnimatorController;
class AnimatorParameters;
struct AnimatorLayerDef;
struct AnimatorTransitionDef;
struct AnimatorStateDef;
struct ClipEventDef;

class AnimatorLayerPlayback {
public:
    AnimatorLayerPlayback(const AnimatorController& controller, int layer);

    // `deltaTime`: seconds of animator time (frame time times the animator's speed) [>= 0].
    // `changes`: the parameters (parameterBit) changed since the previous call. Events crossed
    // are appended to `events`; triggers tested by a transition that fires are reset in
    // `parameters`.
    void advance(float deltaTime, AnimatorParameters& parameters, uint64_t changes,
                 std::vector<const ClipEventDef*>& events);

    // Starts `state` at once at `normalizedTime`, ending any transition.
    void play(int state, float normalizedTime);
    // Blends from what plays now into `state` over `duration` seconds (a running transition
    // completes first).
    void crossFade(int state, float duration);

    float weight() const { return weight_; }
    void setWeight(float weight) { weight_ = clamp01(weight); }
    bool inTransition() const { return next_.state >= 0; }
    AnimatorStateInfo currentInfo() const { return info(current_); }
    AnimatorStateInfo nextInfo() const { return info(next_); }

    // Root motion of the last advance, blended across a transition: local displacement
    // (metres) and turn about up (degrees).
    const Vec3& frameDisplacement() const { return frameDisplacement_; }
    float frameTurn() const { return frameTurn_; }

private:
    struct Cursor {
        int state = -1;
        int loops = 0;     // completed loops of a looping clip
        float time = 0.0f; // seconds into the clip; within [0, length) while looping
    };

    const AnimatorLayerDef& layer() const;
    const AnimatorStateDef& stateOf(const Cursor& cursor) const;
    float normalizedTime(const Cursor& cursor) const;
    AnimatorStateInfo info(const Cursor& cursor) const;
    float stateRate(const Cursor& cursor, const AnimatorParameters& parameters) const;
    // Moves the cursor by `clipSeconds`, appending the events crossed.
    void advanceCursor(Cursor& cursor, float clipSeconds, std::vector<const ClipEventDef*>& events) const;
    bool exitTimeReached(const Cursor& cursor, float previousNormalized, float exitTime) const;
    void chooseTransition(float previousNormalized, AnimatorParameters& parameters);
    // The current state's candidate transitions in try order: any-state ones, then its own.
    int candidateCount() const;
    const AnimatorTransitionDef& candidate(int position) const;
    // Whether the candidate's conditions hold (an any-state transition into the current state
    // only when it may transition to itself); exit times aside.
    bool conditionsOpen(const AnimatorTransitionDef& transition, const AnimatorParameters& parameters) const;
    // Notes which of the first kTrackedCandidates candidates have their conditions open.
    void collectOpenTransitions(const AnimatorParameters& parameters);
    void begin(int state, float duration);
    void finishTransition();

    const AnimatorController& controller_; // non-owning: the content store keeps the asset for the run
    int layer_;
    float weight_;
    Cursor current_;
    Cursor next_;
    float transitionElapsed_ = 0.0f;
    float transitionDuration_ = 0.0f;
    Vec3 frameDisplacement_{0.0f};
    float frameTurn_ = 0.0f;
    // Bit k: candidate k of `openState_` had its conditions open when last tested; and the
    // parameters changed since.
    static constexpr int kTrackedCandidates = 64;
    uint64_t open_ = 0;
    uint64_t untestedChanges_ = ~uint64_t{0};
    int openState_ = -1;
};

} // namespace engine
