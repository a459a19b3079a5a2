/*
 * Plays one animator layer, a frame at a time. advance moves the current cursor, then either moves
 * the incoming one and blends the root motion of both, or, with no transition running, looks for
 * one to start. That search uses a cached bit set of candidates whose conditions held, so
 * parameter changes must reach advance through `changes` or the set goes stale. Chosen transitions
 * and crossFade both go through begin, while play sets the cursor directly.
 */
#include "engine/anim/animator_layer_playback.h"

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_parameters.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

AnimatorLayerPlayback::AnimatorLayerPlayback(const AnimatorController& controller, int layer)
    : controller_(controller), layer_(layer), weight_(controller.layers[layer].weight) {
    current_.state = controller.layers[layer].defaultStateIndex;
}

const AnimatorLayerDef& AnimatorLayerPlayback::layer() const {
    return controller_.layers[layer_];
}

const AnimatorStateDef& AnimatorLayerPlayback::stateOf(const Cursor& cursor) const {
    return layer().states[cursor.state];
}

// Whole loops plus the fraction of the present one: 2 loops and 0.5 s into a 2 s clip give 2.25. A
// non-looping clip keeps loops at 0 while its time runs past the length, so it also goes beyond 1.
float AnimatorLayerPlayback::normalizedTime(const Cursor& cursor) const {
    return static_cast<float>(cursor.loops) + cursor.time / stateOf(cursor).length;
}

AnimatorStateInfo AnimatorLayerPlayback::info(const Cursor& cursor) const {
    if (cursor.state < 0) return {};
    const AnimatorStateDef& state = stateOf(cursor);
    return {state.name, state.tag, normalizedTime(cursor), state.length, state.speed, state.loop};
}

// Gives clip seconds per second of animator time: speed 1.5 with a parameter of 2 yields 3, with a
// parameter of -1 it yields 0.
float AnimatorLayerPlayback::stateRate(const Cursor& cursor, const AnimatorParameters& parameters) const {
    const AnimatorStateDef& state = stateOf(cursor);
    // Playback never runs backwards: a negative multiplier holds the clip.
    float multiplier =
        state.speedParameterIndex >= 0 ? std::max(0.0f, parameters.number(state.speedParameterIndex)) : 1.0f;
    return state.speed * multiplier;
}

void AnimatorLayerPlayback::advanceCursor(Cursor& cursor, float clipSeconds,
                                          std::vector<const ClipEventDef*>& events) const {
    // Written as a negation so that a NaN step is dropped too.
    if (!(clipSeconds > 0.0f)) return;
    const AnimatorStateDef& state = stateOf(cursor);
    // Events in [from, to) fire; a looping clip runs that test once per loop it covers, so a
    // long frame raises an event once for every loop it spans.
    auto collect = [&](float from, float to) {
        for (const ClipEventDef& event : state.events) {
            if (event.time >= from && event.time < to) events.push_back(&event);
        }
    };
    float from = cursor.time;
    float to = cursor.time + clipSeconds;
    if (state.loop) {
        // With length 1, time 0.9 and a step of 1.3, `to` starts at 2.2: the ranges tested are
        // [0.9, 1), [0, 1) and, after the loop, [0, 0.2), and loops rises by 2. The loop ends only
        // because length is positive.
        while (to >= state.length) {
            collect(from, state.length);
            to -= state.length;
            from = 0.0f;
            ++cursor.loops;
        }
    }
    collect(from, to);
    cursor.time = to;
}

bool AnimatorLayerPlayback::exitTimeReached(const Cursor& cursor, float previousNormalized,
                                            float exitTime) const {
    float now = normalizedTime(cursor);
    // A clip that does not loop stays past its exit time, so the transition waits there for
    // its conditions. A looping clip offers an exit time below 1 once per loop, at the moment
    // playback crosses it, and one of 1 or more only when it is crossed.
    if (!stateOf(cursor).loop) return now >= exitTime;
    if (exitTime >= 1.0f) return previousNormalized < exitTime && now >= exitTime;
    // The floor steps up when playback passes exitTime within a loop: for 0.75, moving from 1.70
    // to 1.80 takes it from 0 to 1.
    return std::floor(now - exitTime) > std::floor(previousNormalized - exitTime);
}

void AnimatorLayerPlayback::advance(float deltaTime, AnimatorParameters& parameters, uint64_t changes,
                                    std::vector<const ClipEventDef*>& events) {
    // Recorded before the early return, and during transitions too, so a change made while paused
    // or blending still causes a retest later.
    untestedChanges_ |= changes;
    frameDisplacement_ = Vec3(0.0f);
    frameTurn_ = 0.0f;
    if (current_.state < 0 || !(deltaTime > 0.0f)) return;

    const AnimatorStateDef& source = stateOf(current_);
    const float previousNormalized = normalizedTime(current_);
    const float sourceSeconds = deltaTime * stateRate(current_, parameters);
    advanceCursor(current_, sourceSeconds, events);
    // Taken from the source state before a transition can start, so the frame that picks one still
    // moves by the old state.
    Vec3 displacement = source.rootMotion * sourceSeconds;
    float turn = source.turnRate * sourceSeconds;

    if (inTransition()) {
        const AnimatorStateDef& target = stateOf(next_);
        const float targetSeconds = deltaTime * stateRate(next_, parameters);
        advanceCursor(next_, targetSeconds, events);
        transitionElapsed_ += deltaTime;
        float blend = transitionDuration_ > 0.0f ? clamp01(transitionElapsed_ / transitionDuration_) : 1.0f;
        displacement = lerp(displacement, target.rootMotion * targetSeconds, blend);
        turn = lerp(turn, target.turnRate * targetSeconds, blend);
        // The target has already taken this frame's step, so it carries on from its own time; the
        // next transition is looked for on the following call.
        if (transitionElapsed_ >= transitionDuration_) finishTransition();
    } else {
        chooseTransition(previousNormalized, parameters);
    }
    frameDisplacement_ = displacement;
    frameTurn_ = turn;
}

int AnimatorLayerPlayback::candidateCount() const {
    return static_cast<int>(layer().anyStateTransitions.size() +
                            stateOf(current_).outgoingTransitions.size());
}

const AnimatorTransitionDef& AnimatorLayerPlayback::candidate(int position) const {
    const std::vector<int>& anyState = layer().anyStateTransitions;
    const int anyCount = static_cast<int>(anyState.size());
    const int index =
        position < anyCount ? anyState[position] : stateOf(current_).outgoingTransitions[position - anyCount];
    return layer().transitions[index];
}

bool AnimatorLayerPlayback::conditionsOpen(const AnimatorTransitionDef& transition,
                                           const AnimatorParameters& parameters) const {
    // Only any-state transitions (fromIndex < 0) are held back; one authored from a state to
    // itself needs no flag.
    const bool toItself = transition.toIndex == current_.state && transition.fromIndex < 0;
    if (toItself && !transition.canTransitionToSelf) return false;
    return parameters.allHold(transition.conditions);
}

void AnimatorLayerPlayback::chooseTransition(float previousNormalized, AnimatorParameters& parameters) {
    if (openState_ != current_.state || (untestedChanges_ & stateOf(current_).testedParameters) != 0)
        collectOpenTransitions(parameters);
    auto tryCandidate = [&](int position) {
        // Fetched before begin, because candidate reads current_, which begin replaces at once
        // when the duration is 0.
        const AnimatorTransitionDef& transition = candidate(position);
        if (transition.hasExitTime && !exitTimeReached(current_, previousNormalized, transition.exitTime))
            return false;
        parameters.consumeTriggers(transition.conditions);
        begin(transition.toIndex, transition.duration);
        return true;
    };
    // Clearing the lowest set bit visits positions in rising order, which is try order: 0b1010
    // gives 1, then 3.
    for (uint64_t open = open_; open != 0; open &= open - 1) {
        if (tryCandidate(std::countr_zero(open))) return;
    }
    // Candidates past the tracked ones are tested in full every time, after them as in try order.
    for (int position = kTrackedCandidates; position < candidateCount(); ++position) {
        if (conditionsOpen(candidate(position), parameters) && tryCandidate(position)) return;
    }
}

// Stores the state and clears the pending changes together with the bits, since those two tell
// chooseTransition whether open_ still applies. Exit times stay out because they depend on each
// frame's step.
void AnimatorLayerPlayback::collectOpenTransitions(const AnimatorParameters& parameters) {
    open_ = 0;
    const int tracked = std::min(candidateCount(), kTrackedCandidates);
    for (int position = 0; position < tracked; ++position) {
        if (conditionsOpen(candidate(position), parameters)) open_ |= uint64_t{1} << position;
    }
    openState_ = current_.state;
    untestedChanges_ = 0;
}

// Leaves current_ playing while next_ starts from time 0; with no duration next_ takes over before
// this returns.
void AnimatorLayerPlayback::begin(int state, float duration) {
    next_ = Cursor{state, 0, 0.0f};
    transitionElapsed_ = 0.0f;
    transitionDuration_ = duration;
    if (duration <= 0.0f) finishTransition();
}

void AnimatorLayerPlayback::finishTransition() {
    current_ = next_;
    next_ = Cursor{};
    transitionElapsed_ = 0.0f;
    transitionDuration_ = 0.0f;
}

void AnimatorLayerPlayback::play(int state, float normalizedTime) {
    next_ = Cursor{};
    transitionElapsed_ = 0.0f;
    transitionDuration_ = 0.0f;
    const AnimatorStateDef& def = layer().states[state];
    float start = std::max(0.0f, normalizedTime);
    current_ = Cursor{state, 0, start * def.length};
    // Keeps time within [0, length) as advanceCursor expects: starting at 2.25 on a 2 s clip gives
    // loops 2 and time 0.5.
    if (def.loop) {
        float loops = std::floor(start);
        current_.loops = static_cast<int>(loops);
        current_.time = (start - loops) * def.length;
    }
}

void AnimatorLayerPlayback::crossFade(int state, float duration) {
    // Makes the incoming state the one to blend from; otherwise begin would overwrite next_ and
    // blend from the older state.
    if (inTransition()) finishTransition();
    begin(state, std::max(0.0f, duration));
}

} // namespace engine
