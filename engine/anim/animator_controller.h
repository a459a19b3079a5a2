#pragma once

// A data-driven animation state machine, loaded from content:
//   {"version": 1, "type": "AnimatorController", "parameters": [...], "layers": [...]}
// (entries described in animator_graph.h). The controller is shared, read-only data; each
// Animator keeps its own parameter values and playback.
//
// On load every name is resolved and checked: a transition or condition naming an unknown
// state or parameter, a condition whose mode does not suit its parameter's kind, a state
// without a positive length or an event outside its clip rejects the whole controller with
// one error naming the file and the JSON path.

#include "engine/anim/animator_graph.h"
#include "engine/content/asset.h"

#include <string_view>
#include <vector>

namespace engine {

class AnimatorController : public Reflect<AnimatorController, Asset> {
public:
    static constexpr const char* kTypeName = "AnimatorController";
    static void describe(TypeBuilder<AnimatorController>& t);

    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

    // -1 when there is none of that name.
    int parameterIndex(std::string_view name) const;
    int layerIndex(std::string_view name) const;
    int stateIndex(int layer, std::string_view name) const;

    bool onLoaded(std::string& path, std::string& reason) override;

private:
    bool linkParameters(std::string& path, std::string& reason);
    bool linkLayer(int layer, std::string& path, std::string& reason);
    bool linkState(AnimatorStateDef& state, const std::string& at, std::string& path, std::string& reason);
    static void indexTransitions(AnimatorLayerDef& layer);
    bool linkTransition(int layer, AnimatorTransitionDef& transition, const std::string& at,
                        std::string& path, std::string& reason);
    bool linkCondition(AnimatorConditionDef& condition, const std::string& at, std::string& path,
                       std::string& reason);
};

} // namespace engine
