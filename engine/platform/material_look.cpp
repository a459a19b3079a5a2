#include "engine/platform/material_look.h"

#include "engine/render/material.h"

namespace engine {

MaterialLook MaterialLook::of(const Material& material) {
    MaterialLook look;
    Color base = material.color();
    if (material.hasColor("_TintColor")) base = base * material.getColor("_TintColor");
    look.baseColor = base.toVec4();
    if (material.hasColor("_EmissionColor")) {
        const Color emission = material.getColor("_EmissionColor");
        look.emission = Vec3{emission.r, emission.g, emission.b};
    }
    look.damageFlash = material.getFloat("_DamageFX");
    look.frozen = material.getFloat("_FrozenMix");
    look.burning = material.getFloat("_BurningMix");
    look.lit = material.shader().find("Unlit") == std::string::npos;
    return look;
}

} // namespace engine
