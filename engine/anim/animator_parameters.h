#pragma once

// One animator's parameter values, laid out like its controller's parameter list. Bools and
// triggers hold a flag, ints an integer, floats a number plus the velocity of their damped
// follow. A trigger stays set until a transition that tests it fires (consumeTriggers).

#include "engine/anim/animator_graph.h"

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
    void setInteger(int index, int value) { values_[index].integer = value; }
    bool flag(int index) const { return values_[index].flag; }
    void setFlag(int index, bool value) { values_[index].flag = value; }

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
    std::vector<Value> values_;
};

} // namespace engine
