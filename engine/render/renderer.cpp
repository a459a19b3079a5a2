/*
 * Chooses the material a renderer draws with and creates its private copy lazily, so that edits
 * never reach the shared asset.
 */
#include "engine/render/renderer.h"

namespace engine {

namespace {
const Material& defaultMaterial() {
    static const Material material;
    return material;
}
} // namespace

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.field("material", &Renderer::sharedMaterial_);
}

void Renderer::setSharedMaterial(Material* material) {
    sharedMaterial_ = AssetRef<Material>(material);
    // Destroys the copy, so references obtained earlier from material() dangle after this call.
    instance_.reset();
}

Material& Renderer::material() {
    // Later edits to the shared asset do not reach a copy already made.
    if (!instance_)
        instance_ = std::make_unique<Material>(sharedMaterial_ ? *sharedMaterial_ : defaultMaterial());
    return *instance_;
}

const Material& Renderer::drawnMaterial() const {
    if (instance_) return *instance_;
    if (sharedMaterial_) return *sharedMaterial_;
    return defaultMaterial();
}

} // namespace engine
