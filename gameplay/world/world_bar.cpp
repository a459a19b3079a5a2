/*
 * Colours a bar, whether image or mesh, and finds the object that shows or hides it.
 */
#include "gameplay/world/world_bar.h"

#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"

namespace kx::bar {

using namespace engine;

void setColor(SceneObject& bar, const Color& color) {
    if (auto* image = bar.getComponent<Image>()) {
        image->color = color;
    } else if (auto* renderer = bar.getComponent<Renderer>()) {
        renderer->material().setColor(color);
    }
}

SceneObject& shownPart(SceneObject& bar, const SceneObject& owner) {
    SceneObject* parent = bar.node().parentObject();
    // A bar without a parent also stands for itself.
    return parent && parent != &owner ? *parent : bar;
}

} // namespace kx::bar
