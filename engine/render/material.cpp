/*
 * Maps a material's shader name and property tables to content keys, and supports the per-renderer
 * copies made by Renderer::material().
 */
#include "engine/render/material.h"

namespace engine {

void Material::describe(TypeBuilder<Material>& t) {
    t.field("shader", &Material::shader_);
    t.field("colors", &Material::colors_);
    t.field("floats", &Material::floats_);
}

// The base is default-constructed, not copied, so the source's asset state stays behind.
Material::Material(const Material& other)
    : Reflect<Material, Asset>(), shader_(other.shader_), colors_(other.colors_), floats_(other.floats_) {}

bool Material::hasProperty(std::string_view name) const {
    return colors_.contains(name) || floats_.contains(name);
}

} // namespace engine
