#pragma once

// Progress and health bars of world objects: a screen image, or a mesh in the world whose
// material's main colour is its colour. A bar's x scale shows how full it is.

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace kx::bar {

// Colours the bar's image, or else its renderer's material.
void setColor(engine::SceneObject& bar, const engine::Color& color);

// What to show or hide with the bar: its parent, or the bar itself when it hangs directly under
// `owner` (hiding the parent would switch the owner off).
engine::SceneObject& shownPart(engine::SceneObject& bar, const engine::SceneObject& owner);

} // namespace kx::bar
