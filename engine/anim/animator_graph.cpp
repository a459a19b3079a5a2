/*
 * Ties the authored animator data to its JSON form. Each describeFields registers key names,
 * member pointers and some bounds, and the lists nest: a layer holds states and transitions, a
 * transition holds conditions. Clip events and parameter defaults have hand-written read and write
 * pairs instead, because there the key or the JSON type carries information that has to survive a
 * round trip.
 */
#include "engine/anim/animator_graph.h"

namespace engine {

const char* toString(AnimatorParameterKind kind) {
    switch (kind) {
    case AnimatorParameterKind::Float:
        return "float";
    case AnimatorParameterKind::Int:
        return "int";
    case AnimatorParameterKind::Bool:
        return "bool";
    case AnimatorParameterKind::Trigger:
        return "trigger";
    }
    return "?";
}

void AnimatorParameterDef::describeFields(TypeBuilder<AnimatorParameterDef, AnimatorParameterDef>& t) {
    t.field("name", &AnimatorParameterDef::name);
    // The names carry no values, so their order is what ties them to the enumerators; keep both
    // lists in step, along with toString.
    t.enumField("kind", &AnimatorParameterDef::kind, {"float", "int", "bool", "trigger"});
    t.field("default", &AnimatorParameterDef::defaultValue);
}

void AnimatorConditionDef::describeFields(TypeBuilder<AnimatorConditionDef, AnimatorConditionDef>& t) {
    t.field("parameter", &AnimatorConditionDef::parameter);
    t.enumField("mode", &AnimatorConditionDef::mode,
                {"greater", "less", "equals", "notEquals", "if", "ifNot"});
    t.field("threshold", &AnimatorConditionDef::threshold);
}

void AnimatorTransitionDef::describeFields(TypeBuilder<AnimatorTransitionDef, AnimatorTransitionDef>& t) {
    t.field("from", &AnimatorTransitionDef::from);
    t.field("to", &AnimatorTransitionDef::to);
    t.field("conditions", &AnimatorTransitionDef::conditions);
    t.field("hasExitTime", &AnimatorTransitionDef::hasExitTime);
    // There is no upper bound because exit times count whole plays: on a looping clip 2.5 means
    // halfway through the third loop.
    t.field("exitTime", &AnimatorTransitionDef::exitTime, atLeast(0));
    t.field("duration", &AnimatorTransitionDef::duration, atLeast(0));
    t.field("canTransitionToSelf", &AnimatorTransitionDef::canTransitionToSelf);
}

void AnimatorStateDef::describeFields(TypeBuilder<AnimatorStateDef, AnimatorStateDef>& t) {
    t.field("name", &AnimatorStateDef::name);
    t.field("tag", &AnimatorStateDef::tag);
    t.field("length", &AnimatorStateDef::length, atLeast(0));
    t.field("speed", &AnimatorStateDef::speed);
    t.field("loop", &AnimatorStateDef::loop);
    t.field("speedParameter", &AnimatorStateDef::speedParameter);
    t.field("rootMotion", &AnimatorStateDef::rootMotion);
    t.field("turnRate", &AnimatorStateDef::turnRate);
    t.field("events", &AnimatorStateDef::events);
}

void AnimatorLayerDef::describeFields(TypeBuilder<AnimatorLayerDef, AnimatorLayerDef>& t) {
    t.field("name", &AnimatorLayerDef::name);
    t.field("weight", &AnimatorLayerDef::weight, between(0, 1));
    t.field("ikPass", &AnimatorLayerDef::ikPass);
    t.field("defaultState", &AnimatorLayerDef::defaultState);
    t.field("states", &AnimatorLayerDef::states);
    t.field("transitions", &AnimatorLayerDef::transitions);
}

// Parses into a local event and assigns it only at the end, so a failed read leaves `field` as it
// was. Errors found inside the object start with the key concerned, as in ".time: ...". Absent
// keys keep their defaults, so an event without a time sits at 0.
bool FieldTraits<ClipEventDef>::read(ClipEventDef& field, const nlohmann::json& value, ReadContext& context,
                                     std::string& error) {
    if (!value.is_object()) {
        error = std::string("expected an event object, got ") + detail::jsonTypeName(value);
        return false;
    }
    ClipEventDef event;
    bool hasArgument = false;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        std::string reason;
        bool ok = true;
        if (key == "time") {
            ok = FieldTraits<float>::read(event.time, *it, context, reason);
        } else if (key == "function") {
            ok = FieldTraits<std::string>::read(event.function, *it, context, reason);
        } else if (key == "int" || key == "string" || key == "clip") {
            // One flag covers three keys, so {"string": "Rifle", "int": 2} is refused instead of
            // the later key overwriting the earlier.
            if (hasArgument) {
                error = "." + key + ": an event carries at most one of \"string\", \"int\" and \"clip\"";
                return false;
            }
            hasArgument = true;
            if (key == "int") {
                int number = 0;
                ok = FieldTraits<int>::read(number, *it, context, reason);
                event.argument = number;
            } else {
                std::string text;
                ok = FieldTraits<std::string>::read(text, *it, context, reason);
                event.argument = text;
                // Both keys yield a string; this flag alone tells a clip name from plain text, and
                // write needs it to pick the same key again.
                event.clipArgument = key == "clip";
            }
        } else {
            error = "." + key + ": unknown field of an event";
            return false;
        }
        if (!ok) {
            error = "." + key + ": " + reason;
            return false;
        }
    }
    // Catches a missing key and an explicit empty string alike.
    if (event.function.empty()) {
        error = ".function: an event needs a method name";
        return false;
    }
    field = std::move(event);
    return true;
}

// Writes at most one argument key, so the result passes the check in read; an event without an
// argument matches neither test and gets none.
nlohmann::json FieldTraits<ClipEventDef>::write(const ClipEventDef& field) {
    nlohmann::json out = {{"time", field.time}, {"function", field.function}};
    if (const int* number = std::get_if<int>(&field.argument)) out["int"] = *number;
    if (const std::string* text = std::get_if<std::string>(&field.argument)) {
        out[field.clipArgument ? "clip" : "string"] = *text;
    }
    return out;
}

// Tests for a boolean first, so true becomes {1, true} and 1 becomes {1, false}: equal numbers
// that write can still tell apart.
bool FieldTraits<AnimatorDefaultValue>::read(AnimatorDefaultValue& field, const nlohmann::json& value,
                                             ReadContext& context, std::string& error) {
    if (value.is_boolean()) {
        field = AnimatorDefaultValue{value.get<bool>() ? 1.0f : 0.0f, true};
        return true;
    }
    float number = 0.0f;
    if (!FieldTraits<float>::read(number, value, context, error)) {
        error = "expected a number or true/false";
        return false;
    }
    field = AnimatorDefaultValue{number, false};
    return true;
}

nlohmann::json FieldTraits<AnimatorDefaultValue>::write(const AnimatorDefaultValue& field) {
    // Kept as two returns because a conditional expression mixing bool and float would convert the
    // bool, and the file would get 1.0 instead of true.
    if (field.fromBoolean) return field.number != 0.0f;
    return field.number;
}

} // namespace engine
