/*
 * Counts an object's life in Timer and ends it through DestroyThis, which can also be called early
 * by message. In pooled use onStart makes one hidden effect copy, which DestroyThis later moves
 * into place and shows; otherwise the effect is instantiated at the end and the object destroyed.
 */
#include "gameplay/world/kx_destroy_timer.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/world.h"

namespace kx {

using namespace engine;

void KxDestroyTimer::describe(TypeBuilder<KxDestroyTimer>& t) {
    t.field("UseObjectPooling", &KxDestroyTimer::UseObjectPooling);
    t.field("ActualDestroyFX", &KxDestroyTimer::ActualDestroyFX);
    t.field("DestroyTime", &KxDestroyTimer::DestroyTime, engine::atLeast(0));
    t.field("DestroyFX", &KxDestroyTimer::DestroyFX);
    t.field("DestroyFXPos", &KxDestroyTimer::DestroyFXPos);
    t.field("Timer", &KxDestroyTimer::Timer);
    t.field("Fade", &KxDestroyTimer::Fade);
    t.field("FadeMaterial", &KxDestroyTimer::FadeMaterial);
    t.field("FadeCurve", &KxDestroyTimer::FadeCurve);
    t.message("DestroyThis", &KxDestroyTimer::DestroyThis);
}

namespace {
InstantiateOptions unrotatedAt(const SceneObject& place) {
    InstantiateOptions options;
    options.position = place.node().position();
    options.rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    return options;
}
} // namespace

void KxDestroyTimer::onStart() {
    SceneObject* place = DestroyFXPos.get();
    // The pooled copy is made only here, so a DestroyFXPos assigned after set-up brings no effect
    // in pooled use.
    if (!UseObjectPooling || !DestroyFX || !place) return;
    if (SceneObject* effect = world().instantiate(DestroyFX, unrotatedAt(*place))) {
        effect->setActive(false);
        ActualDestroyFX = effect->ref();
    }
}

void KxDestroyTimer::update() {
    Timer += time().deltaTime;
    if (Fade) {
        if (Renderer* renderer = FadeMaterial.get())
            renderer->material().setColor(kFadeColor, Color{1, 1, 1, fadeAlpha()});
    }
    if (Timer > DestroyTime) DestroyThis();
}

float KxDestroyTimer::fadeAlpha() const {
    // A zero life has no fraction to read: it is already at its end.
    if (DestroyTime <= 0.0f) return FadeCurve(FadeCurve.endTime());
    // The fade is written before the end is tested, so the last reading can lie slightly past 1:
    // 2.05 s of a 2 s life reads the curve at 1.025.
    return FadeCurve(Timer / DestroyTime);
}

void KxDestroyTimer::DestroyThis() {
    SceneObject* place = DestroyFXPos.get();
    const bool withEffect = DestroyFX && place;
    if (UseObjectPooling) {
        if (SceneObject* effect = withEffect ? ActualDestroyFX.get() : nullptr) {
            effect->setActive(true);
            // The place is read again at each end, because it may have moved since the copy was
            // made.
            effect->node().setPosition(place->node().position());
        }
        // After a timed end Timer stays above DestroyTime, so an object reactivated without a
        // reset would end again on its first update.
        object().setActive(false);
        return;
    }
    if (withEffect) world().instantiate(DestroyFX, unrotatedAt(*place));
    world().destroy(object());
}

} // namespace kx
