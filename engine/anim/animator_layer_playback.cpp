#include "engine/anim/animator_layer_playback.h"

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_parameters.h"

#include <algorithm>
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

float AnimatorLayerPlayback::normalizedTime(const Cursor& cursor) const {
    return static_cast<float>(cursor.loops) + cursor.time / stateOf(cursor).length;
}

AnimatorStateInfo AnimatorLayerPlayback::info(const Cursor& cursor) const {
    if (cursor.state < 0) return {};
    const AnimatorStateDef& state = stateOf(cursor);
    return {state.name, state.tag, normalizedTime(cursor), state.length, state.speed, state.loop};
}

float AnimatorLayerPlayback::stateRate(const Cursor& cursor, const AnimatorParameters& parameters) const {
    const AnimatorStateDef& state = stateOf(cursor);
    // Playback never runs backwards: a negative multiplier holds the clip.
    float multiplier =
        state.speedParameterIndex >= 0 ? std::max(0.0f, parameters.number(state.speedParameterIndex)) : 1.0f;
    return state.speed * multiplier;
}

void AnimatorLayerPlayback::advanceCursor(Cursor& cursor, float clipSeconds,
                                          std::vector<const ClipEventDef*>& events) const {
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
    return std::floor(now - exitTime) > std::floor(previousNormalized - exitTime);
}

void AnimatorLayerPlayback::advance(float deltaTime, AnimatorParameters& parameters,
                                    std::vector<const ClipEventDef*>& events) {
    frameDisplacement_ = Vec3(0.0f);
    frameTurn_ = 0.0f;
    if (current_.state < 0 || !(deltaTime > 0.0f)) return;

    const AnimatorStateDef& source = stateOf(current_);
    const float previousNormalized = normalizedTime(current_);
    const float sourceSeconds = deltaTime * stateRate(current_, parameters);
    advanceCursor(current_, sourceSeconds, events);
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
        if (transitionElapsed_ >= transitionDuration_) finishTransition();
    } else {
        chooseTransition(previousNormalized, parameters);
    }
    frameDisplacement_ = displacement;
    frameTurn_ = turn;
}

void AnimatorLayerPlayback::chooseTransition(float previousNormalized, AnimatorParameters& parameters) {
    if (!tryTransitions(layer().anyStateTransitions, previousNormalized, parameters))
        tryTransitions(stateOf(current_).outgoingTransitions, previousNormalized, parameters);
}

bool AnimatorLayerPlayback::tryTransitions(const std::vector<int>& candidates, float previousNormalized,
                                           AnimatorParameters& parameters) {
    for (const int index : candidates) {
        const AnimatorTransitionDef& transition = layer().transitions[index];
        if (transition.toIndex == current_.state && transition.fromIndex < 0 &&
            !transition.canTransitionToSelf)
            continue;
        if (transition.hasExitTime && !exitTimeReached(current_, previousNormalized, transition.exitTime))
            continue;
        if (!parameters.allHold(transition.conditions)) continue;
        parameters.consumeTriggers(transition.conditions);
        begin(transition.toIndex, transition.duration);
        return true;
    }
    return false;
}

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
    if (def.loop) {
        float loops = std::floor(start);
        current_.loops = static_cast<int>(loops);
        current_.time = (start - loops) * def.length;
    }
}

void AnimatorLayerPlayback::crossFade(int state, float duration) {
    if (inTransition()) finishTransition();
    begin(state, std::max(0.0f, duration));
}

} // namespace engine
