#pragma once

// Base of the visible widgets (Image, Text): a colour and whether pointers hit it. A graphic
// lays out by the RectTransform on its object; without one it is neither drawn nor hit.

#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform;

class Graphic : public Reflect<Graphic, Component> {
public:
    static constexpr const char* kTypeName = "Graphic";
    static void describe(TypeBuilder<Graphic>& t);

    Color color = Color::white;
    bool raycastTarget = true; // pointers that land on it stop here and go to its handler

    RectTransform* rectTransform() const;
    // Empty when there is no RectTransform.
    PixelRect screenRect() const;
};

} // namespace engine
