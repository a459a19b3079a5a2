/*
 * Scales a light, and optionally a material's emission, by a curve over the game clock. onStart()
 * records the starting intensity, range and emission, and update() multiplies those stored values
 * by the curve each frame, so the scaling never compounds. If the object has no light, set-up ends
 * in the component's own removal.
 */
#include "gameplay/world/kx_light_curve_animator.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/world.h"

namespace kx {

using namespace engine;

void KxLightCurveAnimator::describe(TypeBuilder<KxLightCurveAnimator>& t) {
    t.field("LightComp", &KxLightCurveAnimator::LightComp);
    t.field("LightFactor", &KxLightCurveAnimator::LightFactor);
    t.field("LightMaterial", &KxLightCurveAnimator::LightMaterial);
    t.field("affectRange", &KxLightCurveAnimator::affectRange);
    t.field("ActualLightFactor", &KxLightCurveAnimator::ActualLightFactor);
    t.field("ActualLightMaterialFactor", &KxLightCurveAnimator::ActualLightMaterialFactor);
    t.field("ActualLightRange", &KxLightCurveAnimator::ActualLightRange);
    t.field("FactorSpeed", &KxLightCurveAnimator::FactorSpeed);
    t.field("active", &KxLightCurveAnimator::active);
    t.field("randomStart", &KxLightCurveAnimator::randomStart);
    t.message("DestroyComp", &KxLightCurveAnimator::DestroyComp);
}

void KxLightCurveAnimator::DestroyComp() {
    world().destroy(*this);
}

void KxLightCurveAnimator::onStart() {
    LightComp = getComponent<Light>();
    if (!LightComp) {
        log().warning("Light curve animator script can´t find light component on gameobject : " +
                      object().name() + "Destroying Component...");
        DestroyComp();
        // LightComp is empty here, and the lines below read through it, so set-up has to stop.
        return;
    }
    ActualLightFactor = LightComp->intensity;
    ActualLightRange = LightComp->range;
    if (Renderer* renderer = LightMaterial.get()) {
        ActualLightMaterialFactor = renderer->material().getFloat(kEmissionFactor);
    }
    // Drawn anew at every set-up, so a value given through the field is overwritten.
    randomStart = random().range(0.0f, 0.9f);
}

void KxLightCurveAnimator::update() {
    // A component that removed itself in set-up still gets this frame's step.
    if (!active || pendingDestroy()) return;
    const float t = static_cast<float>(time().time);
    // The light may have been removed since set-up; the material still animates then.
    if (Light* light = LightComp.get()) {
        // With FactorSpeed 0.5, t 3 and randomStart 0.4 the curve is read at 1.7; if it gives 0.5
        // there, a light that started at intensity 2 is set to 1.
        const float factor = LightFactor(FactorSpeed * (t + randomStart));
        light->intensity = ActualLightFactor * factor;
        if (affectRange) light->range = ActualLightRange * factor;
    }
    if (Renderer* renderer = LightMaterial.get()) {
        renderer->material().setFloat(kEmissionFactor,
                                      ActualLightMaterialFactor * LightFactor(t * FactorSpeed));
    }
}

} // namespace kx
