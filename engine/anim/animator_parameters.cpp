/*
 * Holds the values that transition conditions are tested against. reset lays out one Value per
 * controller parameter, the setters write values and mark in changes_ the indices whose value
 * differs, and holds and allHold compare values with conditions. consumeTriggers clears the set
 * triggers that a condition list names, so it belongs after that list has been found to hold.
 * Indices are used without a range check, so they must come from the controller last given to
 * reset.
 */
#include "engine/anim/animator_parameters.h"

#include "engine/anim/animator_controller.h"

namespace engine {

void AnimatorParameters::reset(const AnimatorController* controller) {
    values_.clear();
    // Set ahead of the null check, so a reset without a controller reports changes too.
    changes_ = ~uint64_t{0};
    if (!controller) return;
    values_.reserve(controller->parameters.size());
    for (const AnimatorParameterDef& def : controller->parameters) {
        Value value;
        value.kind = def.kind;
        value.number = def.defaultValue.number;
        // The default is one float whatever the kind, and each view is derived from it: 2.7 gives
        // integer 2, as the cast drops the fraction, and flag true.
        value.integer = static_cast<int>(def.defaultValue.number);
        value.flag = def.defaultValue.number != 0.0f;
        values_.push_back(value);
    }
}

void AnimatorParameters::setNumber(int index, float value) {
    // A direct write ends any damped follow, so a later damped write starts from rest.
    if (!(values_[index].number == value)) markChanged(index);
    values_[index].number = value;
    values_[index].dampVelocity = 0.0f;
}

void AnimatorParameters::dampNumber(int index, float target, float dampTime, float deltaTime) {
    Value& value = values_[index];
    const float before = value.number;
    value.number = smoothDamp(value.number, target, value.dampVelocity, dampTime, deltaTime);
    // Once the follow has settled and a step leaves the number as it was, no bit is set and
    // conditions need no new test.
    if (!(value.number == before)) markChanged(index);
}

void AnimatorParameters::setInteger(int index, int value) {
    if (values_[index].integer != value) markChanged(index);
    values_[index].integer = value;
}

void AnimatorParameters::setFlag(int index, bool value) {
    if (values_[index].flag != value) markChanged(index);
    values_[index].flag = value;
}

bool AnimatorParameters::holds(const AnimatorConditionDef& condition) const {
    const Value& value = values_[condition.parameterIndex];
    // setInteger leaves number untouched, so for an Int the ordered comparisons have to read
    // integer instead.
    float number =
        value.kind == AnimatorParameterKind::Int ? static_cast<float>(value.integer) : value.number;
    switch (condition.mode) {
    case AnimatorConditionMode::Greater:
        return number > condition.threshold;
    case AnimatorConditionMode::Less:
        return number < condition.threshold;
    case AnimatorConditionMode::Equals:
        // The threshold is a float, so it is rounded before whole numbers are compared: 2.9 tests
        // for 3.
        return value.integer == roundToInt(condition.threshold);
    case AnimatorConditionMode::NotEquals:
        return value.integer != roundToInt(condition.threshold);
    case AnimatorConditionMode::If:
        return value.flag;
    case AnimatorConditionMode::IfNot:
        return !value.flag;
    }
    return false;
}

bool AnimatorParameters::allHold(const std::vector<AnimatorConditionDef>& conditions) const {
    for (const AnimatorConditionDef& condition : conditions) {
        if (!holds(condition)) return false;
    }
    // An empty list gets here at once and counts as holding.
    return true;
}

void AnimatorParameters::consumeTriggers(const std::vector<AnimatorConditionDef>& conditions) {
    for (const AnimatorConditionDef& condition : conditions) {
        Value& value = values_[condition.parameterIndex];
        // The kind test leaves a Bool named by the same conditions set; the flag test avoids
        // marking a trigger that was not set.
        if (value.kind == AnimatorParameterKind::Trigger && value.flag) {
            value.flag = false;
            markChanged(condition.parameterIndex);
        }
    }
}

} // namespace engine
