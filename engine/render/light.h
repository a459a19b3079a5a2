#pragma once

// A light at its node. Directional lights shine along the node's +z; spot lights shine along
// +z in a cone of `spotAngle` degrees (full angle); point and spot lights reach `range` metres.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace engine {

class Light : public Reflect<Light, Component> {
public:
    static constexpr const char* kTypeName = "Light";
    static void describe(TypeBuilder<Light>& t);

    enum class Kind { Directional, Point, Spot };

    Kind kind = Kind::Point;
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LayerMask cullingMask = LayerMask::all();

    bool visible() const { return isActiveAndEnabled() && !object().isTemplate(); }
};

} // namespace engine
