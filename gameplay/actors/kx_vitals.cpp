/*
 * Advances an actor's stamina, damage flash, temperature clock and footstep timing by small steps
 * that keep no state of their own. Timers and values live with the caller and are changed through
 * references, so the caller must pass the same fields each time.
 */
#include "gameplay/actors/kx_vitals.h"

#include "engine/core/math.h"

namespace kx::vitals {

void stepStamina(const Stamina& stamina, float dt) {
    auto exhaust = [&stamina] {
        stamina.actual = 0.0f;
        stamina.recover = 0.0f;
    };
    // At or above recoverLimit stamina can be spent or refilled; below it only the pause counts
    // on. exhaust() zeroes recover, which is what starts that pause.
    if (stamina.recover >= stamina.recoverLimit) {
        if (!stamina.inUse) {
            if (stamina.actual < stamina.maximum) {
                stamina.actual += dt * stamina.recoverSpeed;
            } else {
                stamina.actual = stamina.maximum;
            }
        } else if (stamina.actual > 0.05f) {
            stamina.actual -= dt;
        } else if (stamina.actual > 0.0f) {
            exhaust();
        }
        // Stamina pushed below 0 (a long frame, a roll) is exhaustion too.
        if (stamina.actual < 0.0f) exhaust();
    } else {
        stamina.recover += dt;
    }
}

void fadeDamageFlash(bool& damaged, float& timer, float fraction) {
    if (!damaged) return;
    timer = engine::lerp(timer, 0.0f, fraction);
    // Easing by a fraction only approaches 0, so a nearly zero timer is snapped to end the flash.
    if (engine::approximately(timer, 0.0f)) {
        timer = 0.0f;
        damaged = false;
    }
}

bool temperatureDamageDue(float temperature, float& tempTimer, float dt) {
    if (temperature == 1.0f) return false;
    if (tempTimer < 1.0f) {
        tempTimer += dt;
        return false;
    }
    // With dt 0.25, four calls bring the timer to 1.0 and return false; the fifth returns true.
    tempTimer = 0.0f;
    return true;
}

void setRenderersFloat(const std::vector<engine::Ref<engine::Renderer>>& renderers, const char* property,
                       float value) {
    for (const engine::Ref<engine::Renderer>& ref : renderers) {
        engine::Renderer* renderer = ref.get();
        if (!renderer) continue;
        const engine::Material& drawn = renderer->drawnMaterial();
        if (drawn.hasFloat(property) && drawn.getFloat(property) != value)
            renderer->material().setFloat(property, value);
    }
}

const std::string* dueFootstep(const std::vector<std::string>& clips, float now, float rate, float& lastTime,
                               engine::Random& random) {
    if (clips.empty() || now < lastTime + rate) return nullptr;
    lastTime = now;
    // The pointer refers into `clips`, so it holds only while that vector is unchanged.
    return clips.size() > 1 ? &clips[random.range(0, static_cast<int>(clips.size()))] : &clips.front();
}

} // namespace kx::vitals
