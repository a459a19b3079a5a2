#include "gameplay/world/kx_light_animator.h"

#include "engine/render/light.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/time.h"

namespace kx {

using namespace engine;

void KxLightAnimator::describe(TypeBuilder<KxLightAnimator>& t) {
    t.field("Factor", &KxLightAnimator::Factor);
    t.field("initialFactor", &KxLightAnimator::initialFactor);
    t.field("EndFactor", &KxLightAnimator::EndFactor);
    t.field("Timer", &KxLightAnimator::Timer);
    t.field("Animate", &KxLightAnimator::Animate);
    t.message("AnimateLight", &KxLightAnimator::AnimateLight);
}

void KxLightAnimator::AnimateLight(bool animate) {
    Animate = animate;
    Factor = initialFactor;
}

void KxLightAnimator::update() {
    if (!Animate) return;
    Factor -= Timer * time().deltaTime;
    // The step that crosses EndFactor is written as is, so the last value may lie below it.
    if (Light* light = getComponent<Light>()) light->intensity = Factor;
    if (Factor <= EndFactor) Animate = false;
}

} // namespace kx
