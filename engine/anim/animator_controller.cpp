/*
 * Checks a loaded controller and resolves the names in it to indices. onLoaded() links the
 * parameters first, then each layer: its states, its default state, its transitions with their
 * conditions, and last the transition lists. Later steps rely on the unique names and valid
 * indices that earlier ones have established. The first fault ends the work with false, and fail()
 * records where it lies in `path` and why in `reason`. The name lookups used for linking also
 * serve the animator at run time.
 */
#include "engine/anim/animator_controller.h"

#include <set>

namespace engine {

namespace {
// Decides which tests a parameter kind allows. Ordering takes Float and Int, while equality takes
// Int alone, so a Float is never tested for an exact value. If and IfNot need a flag, which Bool
// and Trigger have.
bool modeSuitsKind(AnimatorConditionMode mode, AnimatorParameterKind kind) {
    switch (mode) {
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
        return kind == AnimatorParameterKind::Float || kind == AnimatorParameterKind::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEquals:
        return kind == AnimatorParameterKind::Int;
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
        return kind == AnimatorParameterKind::Bool || kind == AnimatorParameterKind::Trigger;
    }
    // Reached only by a mode value outside the cases above, which is then refused.
    return false;
}

// Always returns false, so a check can record its fault and leave in a single return statement.
// `at` is a position within the asset, such as layers[0].states[2].name.
bool fail(std::string& path, std::string& reason, std::string at, std::string why) {
    path = std::move(at);
    reason = std::move(why);
    return false;
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}
} // namespace

void AnimatorController::describe(TypeBuilder<AnimatorController>& t) {
    t.field("parameters", &AnimatorController::parameters);
    t.field("layers", &AnimatorController::layers);
}

// Returns the first exact match. Conditions and states store this index, so reordering
// `parameters` after linking would make them point at the wrong entries.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::layerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Tests the layer range itself, so the animator can pass an unchecked layer number and treat -1 as
// not found.
int AnimatorController::stateIndex(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool AnimatorController::onLoaded(std::string& path, std::string& reason) {
    // Must run before the layers, whose states and conditions look up parameters by name and check
    // their kinds.
    if (!linkParameters(path, reason)) return false;
    if (layers.empty()) return fail(path, reason, "layers", "a controller needs at least one layer");
    std::set<std::string> layerNames;
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string at = "layers[" + std::to_string(i) + "]";
        if (layers[i].name.empty()) return fail(path, reason, at + ".name", "a layer needs a name");
        // insert().second is false when the name is already present. With two equal names,
        // layerIndex() could reach only the first.
        if (!layerNames.insert(layers[i].name).second) {
            return fail(path, reason, at + ".name", "duplicate layer " + inQuotes(layers[i].name));
        }
        if (!linkLayer(static_cast<int>(i), path, reason)) return false;
    }
    return true;
}

bool AnimatorController::linkParameters(std::string& path, std::string& reason) {
    std::set<std::string> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameterDef& parameter = parameters[i];
        const std::string at = "parameters[" + std::to_string(i) + "]";
        if (parameter.name.empty()) return fail(path, reason, at + ".name", "a parameter needs a name");
        if (!names.insert(parameter.name).second) {
            return fail(path, reason, at + ".name", "duplicate parameter " + inQuotes(parameter.name));
        }
        bool boolean =
            parameter.kind == AnimatorParameterKind::Bool || parameter.kind == AnimatorParameterKind::Trigger;
        // A numeric 0 counts as no default given and so fits every kind: a bool parameter with 0
        // passes, while a bool with 3 or a float with true is refused.
        bool absent = !parameter.defaultValue.fromBoolean && parameter.defaultValue.number == 0.0f;
        if (!absent && parameter.defaultValue.fromBoolean != boolean) {
            return fail(path, reason, at + ".default",
                        std::string("a ") + toString(parameter.kind) + " parameter takes " +
                            (boolean ? "true or false" : "a number"));
        }
        // The round trip through int drops any fraction: 2.5 comes back as 2 and fails, 2.0 comes
        // back equal and passes.
        if (parameter.kind == AnimatorParameterKind::Int &&
            parameter.defaultValue.number !=
                static_cast<float>(static_cast<int>(parameter.defaultValue.number))) {
            return fail(path, reason, at + ".default", "an int parameter takes a whole number");
        }
    }
    return true;
}

bool AnimatorController::linkLayer(int layerIndex, std::string& path, std::string& reason) {
    AnimatorLayerDef& layer = layers[layerIndex];
    const std::string at = "layers[" + std::to_string(layerIndex) + "]";
    if (layer.weight < 0.0f || layer.weight > 1.0f)
        return fail(path, reason, at + ".weight", "weight must lie in [0, 1]");
    if (layer.states.empty()) return fail(path, reason, at + ".states", "a layer needs at least one state");
    std::set<std::string> stateNames;
    for (size_t i = 0; i < layer.states.size(); ++i) {
        AnimatorStateDef& state = layer.states[i];
        const std::string stateAt = at + ".states[" + std::to_string(i) + "]";
        // The any-state mark is reserved. A transition naming such a state in `from` would be read
        // as leaving any state.
        if (state.name.empty() || state.name == AnimatorTransitionDef::kAnyState) {
            return fail(path, reason, stateAt + ".name", "a state needs a name other than \"*\"");
        }
        if (!stateNames.insert(state.name).second) {
            return fail(path, reason, stateAt + ".name", "duplicate state " + inQuotes(state.name));
        }
        if (!linkState(state, stateAt, path, reason)) return false;
    }
    // With no default named, the first state is used; the check for an empty list above guarantees
    // that index 0 exists.
    layer.defaultStateIndex = 0;
    if (!layer.defaultState.empty()) {
        layer.defaultStateIndex = stateIndex(layerIndex, layer.defaultState);
        if (layer.defaultStateIndex < 0) {
            return fail(path, reason, at + ".defaultState",
                        "unknown state " + inQuotes(layer.defaultState) + " in layer " +
                            inQuotes(layer.name));
        }
    }
    // State names are known to be unique by now, so each `from` and `to` can mean only one state.
    for (size_t i = 0; i < layer.transitions.size(); ++i) {
        if (!linkTransition(layerIndex, layer.transitions[i], at + ".transitions[" + std::to_string(i) + "]",
                            path, reason)) {
            return false;
        }
    }
    // Comes last because it reads the fromIndex and parameterIndex values that linkTransition()
    // and linkCondition() set.
    indexTransitions(layer);
    return true;
}

// Playback tries the any-state transitions, then those of its current state, each in file
// order; the lists spare it a scan of the layer's every transition on every frame.
void AnimatorController::indexTransitions(AnimatorLayerDef& layer) {
    // Entries are appended below, so without clearing, linking the same layer again would list its
    // transitions twice.
    layer.anyStateTransitions.clear();
    for (AnimatorStateDef& state : layer.states)
        state.outgoingTransitions.clear();
    for (size_t i = 0; i < layer.transitions.size(); ++i) {
        const int fromIndex = layer.transitions[i].fromIndex;
        // For transitions leaving any state, state 0 and any state, in that order, the any-state
        // list becomes 0, 2 and state 0 gets 1.
        std::vector<int>& list =
            fromIndex < 0 ? layer.anyStateTransitions : layer.states[fromIndex].outgoingTransitions;
        list.push_back(static_cast<int>(i));
    }
    // Merges the bits of the parameters that the listed transitions test; transitions without
    // conditions add nothing.
    auto testedBy = [&](const std::vector<int>& transitions) {
        uint64_t bits = 0;
        for (int index : transitions) {
            for (const AnimatorConditionDef& condition : layer.transitions[index].conditions)
                bits |= parameterBit(condition.parameterIndex);
        }
        return bits;
    };
    // Any-state transitions can leave whichever state is playing, so their bits go into every
    // state's mask beside those of its own transitions.
    const uint64_t anyState = testedBy(layer.anyStateTransitions);
    for (AnimatorStateDef& state : layer.states)
        state.testedParameters = anyState | testedBy(state.outgoingTransitions);
}

bool AnimatorController::linkState(AnimatorStateDef& state, const std::string& at, std::string& path,
                                   std::string& reason) {
    // The negated comparison refuses NaN as well as zero and negative lengths.
    if (!(state.length > 0.0f))
        return fail(path, reason, at + ".length", "clip length must be above 0 seconds");
    if (state.speed < 0.0f) return fail(path, reason, at + ".speed", "speed must not be negative");
    // -1 stands for a state without a speed parameter and stays when no name is given.
    state.speedParameterIndex = -1;
    if (!state.speedParameter.empty()) {
        state.speedParameterIndex = parameterIndex(state.speedParameter);
        if (state.speedParameterIndex < 0) {
            return fail(path, reason, at + ".speedParameter",
                        "unknown parameter " + inQuotes(state.speedParameter));
        }
        if (parameters[state.speedParameterIndex].kind != AnimatorParameterKind::Float) {
            return fail(path, reason, at + ".speedParameter",
                        "parameter " + inQuotes(state.speedParameter) + " is not a float");
        }
    }
    for (size_t i = 0; i < state.events.size(); ++i) {
        float time = state.events[i].time;
        // A looping clip's end is its next start, so an event there belongs at 0.
        bool inside = time >= 0.0f && (state.loop ? time < state.length : time <= state.length);
        // In a clip of 1 s, an event at 1.0 passes without looping and is refused with it; an
        // event at 0 passes in both.
        if (!inside) {
            return fail(path, reason, at + ".events[" + std::to_string(i) + "].time",
                        "event time " + std::to_string(time) + " lies outside the clip (length " +
                            std::to_string(state.length) + (state.loop ? ", looping" : "") + ")");
        }
    }
    return true;
}

bool AnimatorController::linkTransition(int layerIndex, AnimatorTransitionDef& transition,
                                        const std::string& at, std::string& path, std::string& reason) {
    const AnimatorLayerDef& layer = layers[layerIndex];
    // -1 marks an any-state source, and indexTransitions() sorts transitions by that sign. A
    // misspelt source must therefore fail below instead of keeping -1, or it would apply to the
    // whole layer.
    transition.fromIndex = -1;
    if (!transition.fromAnyState()) {
        if (transition.from.empty()) {
            return fail(path, reason, at + ".from",
                        "a transition needs a source state or \"*\" for any state");
        }
        transition.fromIndex = stateIndex(layerIndex, transition.from);
        if (transition.fromIndex < 0) {
            return fail(path, reason, at + ".from",
                        "unknown state " + inQuotes(transition.from) + " in layer " + inQuotes(layer.name));
        }
    }
    // The destination must be a state of the same layer. The any-state mark is refused here too,
    // since linkLayer() lets no state carry that name.
    transition.toIndex = stateIndex(layerIndex, transition.to);
    if (transition.toIndex < 0) {
        return fail(path, reason, at + ".to",
                    "unknown state " + inQuotes(transition.to) + " in layer " + inQuotes(layer.name));
    }
    if (transition.duration < 0.0f)
        return fail(path, reason, at + ".duration", "duration must not be negative");
    // exitTime is checked only where hasExitTime makes it count.
    if (transition.hasExitTime && transition.exitTime < 0.0f) {
        return fail(path, reason, at + ".exitTime", "exit time must not be negative");
    }
    // With neither an exit time nor a condition, nothing would decide when the transition may
    // fire.
    if (!transition.hasExitTime && transition.conditions.empty()) {
        return fail(path, reason, at, "a transition without exit time needs at least one condition");
    }
    for (size_t i = 0; i < transition.conditions.size(); ++i) {
        if (!linkCondition(transition.conditions[i], at + ".conditions[" + std::to_string(i) + "]", path,
                           reason)) {
            return false;
        }
    }
    return true;
}

// Stores the parameter's index, then checks the mode against its kind, so Greater on a Trigger
// fails at load and not during playback. The index must be tested first, as it is used to read the
// kind.
bool AnimatorController::linkCondition(AnimatorConditionDef& condition, const std::string& at,
                                       std::string& path, std::string& reason) {
    condition.parameterIndex = parameterIndex(condition.parameter);
    if (condition.parameterIndex < 0) {
        return fail(path, reason, at + ".parameter", "unknown parameter " + inQuotes(condition.parameter));
    }
    AnimatorParameterKind kind = parameters[condition.parameterIndex].kind;
    if (!modeSuitsKind(condition.mode, kind)) {
        return fail(path, reason, at + ".mode",
                    "this mode does not apply to the " + std::string(toString(kind)) + " parameter " +
                        inQuotes(condition.parameter));
    }
    return true;
}

} // namespace engine
