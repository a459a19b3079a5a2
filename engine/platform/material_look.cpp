#include "engine/platform/material_look.h"

#include "engine/render/material.h"

namespace engine {

namespace {
// The masked colour's alpha is how strongly it tints: 0 leaves the base colour as it is, so a
// blank (transparent black) team colour neither blackens nor hides the character.
Color maskedTint(const Color& masked) {
    return Color{lerp(1.0f, masked.r, masked.a), lerp(1.0f, masked.g, masked.a),
                 lerp(1.0f, masked.b, masked.a), 1.0f};
}
} // namespace

MaterialLook MaterialLook::of(const Material& material) {
    MaterialLook look;
    Color base = material.color();
    if (material.hasColor("_TintColor")) base = base * material.getColor("_TintColor");
    if (material.hasColor("_MaskedColorA")) base = base * maskedTint(material.getColor("_MaskedColorA"));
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
