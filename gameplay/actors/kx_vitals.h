#pragma once

// The per-frame steps of an actor's numbers that the current actor and the older single-object
// characters share: stamina use and recovery, the fade of the damage flash and the once-a-second
// tick of temperature damage. Each works on the owner's own fields, passed by reference, so the
// owners keep their field names (they are content keys).

#include "engine/core/random.h"
#include "engine/render/renderer.h"

#include <string>
#include <vector>

namespace kx::vitals {

// Stamina fields of an actor, referenced for one step.
struct Stamina {
    float& actual;      // ActualStamina
    float& recover;     // ActualStaminaRecover: seconds since exhaustion, up to recoverLimit
    float maximum;      // Stamina
    float recoverSpeed; // StaminaRecoverSpeed, per second
    float recoverLimit; // StaminaRecoverLimit, seconds of pause after exhaustion
    bool inUse;         // UsingStamina (sprinting)
};

// One frame of stamina: spent at 1 per second while used, recovered at recoverSpeed otherwise;
// running out (or being pushed below 0) empties it and starts the recovery pause.
void stepStamina(const Stamina& stamina, float dt);

// One frame of the damage flash: `timer` eases toward 0 by `fraction` and ends at exactly 0,
// clearing `damaged`. Does nothing while `damaged` is false.
void fadeDamageFlash(bool& damaged, float& timer, float fraction);

// One frame of the temperature clock: while the temperature is not normal (1) `tempTimer`
// counts up; once it has reached 1 s the frame restarts it and returns true: damage is due.
bool temperatureDamageDue(float temperature, float& tempTimer, float dt);

// Writes the float material property on every renderer whose drawn material has it and shows
// another value. Writing only a changed value keeps renderers on their shared material until an
// effect actually shows, instead of copying it for every actor on the first frame.
void setRenderersFloat(const std::vector<engine::Ref<engine::Renderer>>& renderers, const char* property,
                       float value);

// The footstep clip due now: null without clips or within `rate` seconds of `lastTime`; otherwise
// one clip (a random one among several) and `lastTime` becomes `now`.
const std::string* dueFootstep(const std::vector<std::string>& clips, float now, float rate, float& lastTime,
                               engine::Random& random);

} // namespace kx::vitals
