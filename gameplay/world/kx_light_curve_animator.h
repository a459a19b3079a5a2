#pragma once

// Drives the light on its object (and optionally a renderer's emission) by a curve over the
// game clock: intensity = the intensity at set-up x LightFactor(FactorSpeed x (t + randomStart)).
// The random start offset keeps several flickering lights of one template out of step.
// Without a light on its object it warns once and removes itself.

#include "engine/core/curve_field.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace kx {

class KxLightCurveAnimator : public engine::Reflect<KxLightCurveAnimator, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxLightCurveAnimator";
    static void describe(engine::TypeBuilder<KxLightCurveAnimator>& t);

    // Name of the material float scaled by the curve on LightMaterial.
    static constexpr const char* kEmissionFactor = "_EmissionFactor";

    engine::Ref<engine::Light> LightComp;        // taken from the object at set-up
    engine::Curve LightFactor;                   // factor over time (seconds x FactorSpeed)
    engine::Ref<engine::Renderer> LightMaterial; // optional: its own material's emission follows
    bool affectRange = false;
    float ActualLightFactor = 0.0f;         // intensity at set-up
    float ActualLightMaterialFactor = 0.0f; // emission factor at set-up
    float ActualLightRange = 0.0f;          // range at set-up
    float FactorSpeed = 1.0f;
    bool active = true;
    float randomStart = 0.0f; // drawn in [0, 0.9] at set-up

    // Removes this component (at the end of the frame).
    void DestroyComp();

    void onStart() override;
    void update() override;
};

} // namespace kx
