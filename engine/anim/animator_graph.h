#pragma once

// The authored description of an animator controller, as read from content: parameters,
// layers, and per layer its states and transitions. Names are resolved to indices once the
// whole controller is read (AnimatorController::onLoaded); the index members are not content.
//
//   parameter:  {"name": "Speed", "kind": "float", "default": 0}
//   layer:      {"name": "Base Layer", "weight": 1, "ikPass": true, "defaultState": "Idle",
//                "states": [...], "transitions": [...]}
//   state:      {"name": "Roll", "tag": "Evade", "length": 0.9, "speed": 1, "loop": false,
//                "speedParameter": "", "rootMotion": [0, 0, 4], "turnRate": 0,
//                "events": [{"time": 0.85, "function": "EndRoll"}]}
//   event:      {"time": 0.3, "function": "FootStep", "string": "Rifle"}   (or "int" / "clip")
//   transition: {"from": "Idle" or "*" (any state), "to": "Roll", "hasExitTime": false,
//                "exitTime": 1, "duration": 0.1, "canTransitionToSelf": false,
//                "conditions": [{"parameter": "Roll", "mode": "if"}]}
//   condition:  {"parameter": "Speed", "mode": "greater", "threshold": 0.1}

#include "engine/core/math.h"
#include "engine/core/value.h"
#include "engine/scene/field_traits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorParameterKind { Float, Int, Bool, Trigger };
const char* toString(AnimatorParameterKind kind); // "float", "int", "bool", "trigger"

// A parameter's starting value: a number, or true/false for bools and triggers.
struct AnimatorDefaultValue {
    float number = 0.0f;
    bool fromBoolean = false; // written as true/false in the file
};

struct AnimatorParameterDef {
    static constexpr const char* kTypeName = "AnimatorParameter";
    static void describeFields(TypeBuilder<AnimatorParameterDef, AnimatorParameterDef>& t);

    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Float;
    AnimatorDefaultValue defaultValue;
};

enum class AnimatorConditionMode { Greater, Less, Equals, NotEquals, If, IfNot };

// A parameter's bit in a set of parameters; those past the 64th share every bit, so a change to
// one of them counts as a change to all.
inline uint64_t parameterBit(int index) {
    return index < 64 ? uint64_t{1} << index : ~uint64_t{0};
}

struct AnimatorConditionDef {
    static constexpr const char* kTypeName = "AnimatorCondition";
    static void describeFields(TypeBuilder<AnimatorConditionDef, AnimatorConditionDef>& t);

    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f; // greater / less / equals / notEquals only

    int parameterIndex = -1; // resolved on load
};

struct AnimatorTransitionDef {
    static constexpr const char* kTypeName = "AnimatorTransition";
    static void describeFields(TypeBuilder<AnimatorTransitionDef, AnimatorTransitionDef>& t);
    static constexpr const char* kAnyState = "*";

    std::string from; // a state of the same layer, or kAnyState
    std::string to;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;            // normalised time of the source state
    float duration = 0.0f;            // seconds of blend; 0 switches at once
    bool canTransitionToSelf = false; // any-state transitions only

    int fromIndex = -1; // resolved on load; -1 for any state
    int toIndex = -1;
    bool fromAnyState() const { return from == kAnyState; }
};

// An event raised when playback crosses `time` (seconds into the clip): it calls the method
// `function` on the components of the animator's object, with the optional argument.
struct ClipEventDef {
    float time = 0.0f;
    std::string function;
    MessageArg argument;       // none, a string, an int, or a clip name (a string)
    bool clipArgument = false; // the string names a sound clip
};

template <> struct FieldTraits<ClipEventDef> : ValueCopy<ClipEventDef> {
    static bool read(ClipEventDef& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error);
    static nlohmann::json write(const ClipEventDef& field);
};

template <> struct FieldTraits<AnimatorDefaultValue> : ValueCopy<AnimatorDefaultValue> {
    static bool read(AnimatorDefaultValue& field, const nlohmann::json& value, ReadContext& context,
                     std::string& error);
    static nlohmann::json write(const AnimatorDefaultValue& field);
};

struct AnimatorStateDef {
    static constexpr const char* kTypeName = "AnimatorState";
    static void describeFields(TypeBuilder<AnimatorStateDef, AnimatorStateDef>& t);

    std::string name;
    std::string tag;
    float length = 1.0f; // clip length in seconds [Limit: > 0]
    float speed = 1.0f;  // playback rate [Limit: >= 0]
    bool loop = false;
    std::string speedParameter; // optional float parameter multiplying `speed`
    Vec3 rootMotion{0.0f};      // metres per second in the animated object's local frame
    float turnRate = 0.0f;      // degrees per second about the up axis
    std::vector<ClipEventDef> events;

    int speedParameterIndex = -1; // resolved on load
    // Resolved on load: the layer's transitions from this state, in order.
    std::vector<int> outgoingTransitions;
    // Resolved on load: the parameters (parameterBit) tested by the transitions playback tries
    // from this state, any-state ones included.
    uint64_t testedParameters = 0;
};

struct AnimatorLayerDef {
    static constexpr const char* kTypeName = "AnimatorLayer";
    static void describeFields(TypeBuilder<AnimatorLayerDef, AnimatorLayerDef>& t);

    std::string name;
    float weight = 1.0f;      // starting weight in [0, 1]; the first layer always counts as 1
    bool ikPass = false;      // the animator calls onAnimatorIK for this layer each frame
    std::string defaultState; // empty: the first state
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;

    int defaultStateIndex = 0; // resolved on load
    // Resolved on load: the transitions from any state, in order.
    std::vector<int> anyStateTransitions;
};

} // namespace engine
