#pragma once

#include "engine/core/math.h"

namespace engine {

class Material;

// What the lit shader needs from a material. Property names the drawing layer understands:
//   _Color          base colour (white when absent)
//   _TintColor      multiplies the base colour
//   _MaskedColorA   the team or player colour of a character: its rgb multiplies the base
//                   colour, weighted by its alpha (0 no tint, 1 full); the alpha of the look is
//                   left alone. A material that has it is wholly the team-coloured part (the
//                   primitive models have no mask texture to limit it to some pixels).
//   _EmissionColor  added after lighting
//   _DamageFX       0..1, flash laid over the lit colour
//   _FrozenMix      0..1, recolours towards ice before lighting
//   _BurningMix     0..1, recolours towards char and glows
// Shaders whose name contains "Unlit" skip lighting.
struct MaterialLook {
    Vec4 baseColor{1.0f};
    Vec3 emission{0.0f};
    float damageFlash = 0.0f;
    float frozen = 0.0f;
    float burning = 0.0f;
    bool lit = true;

    static MaterialLook of(const Material& material);
};

} // namespace engine
