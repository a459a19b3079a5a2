#pragma once

// The layout of a widget inside its parent's rect.
//
// Anchors are fractions (0..1) of the parent rect; anchorMin == anchorMax pins the widget to a
// point, anchors apart stretch it with the parent. `size` is added to the anchors' span (it is
// the widget's size when the anchors coincide). The pivot (fractions of the widget's own rect)
// is placed at the point between the anchors given by the pivot, offset by the anchored
// position.
//
// The anchored position is the node's local position (x, y) and the widget's scale is the
// node's local scale (x, y), around the pivot: moving or scaling the node moves or scales the
// widget, so HUD code positions panels through the node. Node rotation is not applied to rects.
//
// All lengths in canvas units of the parent; screen rects are pixels, origin bottom-left.

#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;

class RectTransform : public Reflect<RectTransform, Component> {
public:
    static constexpr const char* kTypeName = "RectTransform";
    static void describe(TypeBuilder<RectTransform>& t);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 position);

    // Where the widget is on screen, in pixels. A widget under no canvas has an empty rect.
    PixelRect screenRect() const;
    // The widget's own size in its local units (before its node's scale).
    Vec2 rectSize() const;
    // A screen point as a local point relative to the pivot, in local units. False when the
    // widget is under no canvas or is scaled to nothing.
    bool screenToLocal(Vec2 screenPoint, Vec2& local) const;

    // The canvas this widget lays out in, or null.
    Canvas* canvas() const;

private:
    struct Frame {
        PixelRect rect;
        Vec2 pixelsPerUnit{1.0f, 1.0f}; // of this widget's local units
        Vec2 pivotPixels{0.0f, 0.0f};
        bool valid = false;
    };
    Frame frame() const;
};

} // namespace engine
