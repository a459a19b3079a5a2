#pragma once

// Base of everything drawn from a material: meshes, lines and trails.
//
// `sharedMaterial()` is the asset the renderer was given (content key "material"); it is
// shared with every other renderer of that asset and is never changed through a renderer.
// `material()` returns this renderer's own copy, made from the shared one on first use; from
// then on the renderer draws with its copy. A renderer without a material asset draws with
// the default look ("Default" shader, no properties).

#include "engine/content/asset.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

#include <memory>

namespace engine {

class Renderer : public Reflect<Renderer, Component> {
public:
    static constexpr const char* kTypeName = "Renderer";
    static void describe(TypeBuilder<Renderer>& t);

    // The asset, or null when the renderer has none.
    Material* sharedMaterial() const { return sharedMaterial_.get(); }
    // Replaces the asset and drops this renderer's own copy.
    void setSharedMaterial(Material* material);

    // This renderer's own copy (created on first call).
    Material& material();
    bool hasMaterialInstance() const { return instance_ != nullptr; }
    // What the renderer draws with: its copy, else the asset, else the default look.
    const Material& drawnMaterial() const;

    // Drawn when the component is enabled and its object active (and not a template).
    bool visible() const { return isActiveAndEnabled() && !object().isTemplate(); }

private:
    AssetRef<Material> sharedMaterial_;
    std::unique_ptr<Material> instance_;
};

} // namespace engine
