#pragma once

// The root of a screen-space widget tree. Its rect is the whole Screen; its children's
// RectTransforms lay out in canvas units, which are pixels times scaleFactor().
//
// ScaleWithScreenSize keeps a layout authored at `referenceResolution` the same relative size
// on any screen: the factor blends the width ratio and the height ratio geometrically by
// `matchWidthOrHeight` (0 follows the width, 1 the height), or, with the screen match Expand,
// is the smaller ratio, so the whole reference layout stays on a screen of any shape (a wide
// phone or a square tablet) and the canvas grows along the longer side. ConstantPixelSize uses
// `constantScaleFactor` as is.

#include "engine/render/screen.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas : public Reflect<Canvas, Component> {
public:
    static constexpr const char* kTypeName = "Canvas";
    static void describe(TypeBuilder<Canvas>& t);

    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatch { MatchWidthOrHeight, Expand };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatch screenMatch = ScreenMatch::MatchWidthOrHeight;
    Vec2 referenceResolution{800.0f, 600.0f}; // pixels
    float matchWidthOrHeight = 0.0f;          // 0..1
    float constantScaleFactor = 1.0f;
    int sortOrder = 0; // canvases draw and take pointers in increasing order; higher is on top

    // Pixels per canvas unit on `screen`.
    float scaleFactor(const Screen& screen) const;
    // On the world's Screen (the render system's).
    float scaleFactor() const;
    const Screen& screen() const;

    // A canvas brings up the UI system, which routes pointers to its widgets.
    void onCreate() override;
};

} // namespace engine
