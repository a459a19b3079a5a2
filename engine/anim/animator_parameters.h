#pragma once

// One animator's parameter values, laid out like its controller's parameter list. Bools and
// triggers hold a flag, ints an integer, floats a number plus the velocity of their damped
// follow. A trigger stays set until a transition that tests it fires (consumeTriggers).
// Writes that change a value are collected as parameterBit sets, so that playback re-tests
// transition conditions only after a parameter they read changed.

#include "engine/anim/animator_graph.h"

#include <utility>
#include <vector>

namespace engine {

class AnimatorController;

class AnimatorParameters {
public:
    // Back to the controller's defaults (empty without a controller).
    void reset(const AnimatorController* controller);

    int count() const { return static_cast<int>(values_.size()); }
    AnimatorParameterKind kind(int index) const { return values_[index].kind; }

    float number(int index) const { return values_[index].number; }
    void setNumber(int index, float value);
    // Critically damped follow of `target`, reaching it in about `dampTime` seconds.
    void dampNumber(int index, float target, float dampTime, float deltaTime);
    int integer(int index) const { return values_[index].integer; }
    void setInteger(int index, int value);
    bool flag(int index) const { return values_[index].flag; }
    void setFlag(int index, bool value);

    // The parameters changed since the last takeChanges (all of them after a reset).
    uint64_t changes() const { return changes_; }
    uint64_t takeChanges() { return std::exchange(changes_, 0); }

    bool holds(const AnimatorConditionDef& condition) const;
    bool allHold(const std::vector<AnimatorConditionDef>& conditions) const;
    void consumeTriggers(const std::vector<AnimatorConditionDef>& conditions);

private:
    struct Value {
        AnimatorParameterKind kind = AnimatorParameterKind::Float;
        float number = 0.0f;
        float dampVelocity = 0.0f; // units per second, the damped follow's state
        int integer = 0;
        bool flag = false;
    };
    void markChanged(int index) { changes_ |= parameterBit(index); }

    std::vector<Value> values_;
    uint64_t changes_ = ~uint64_t{0};
};

} // namespace engine
