/*
 * Finds a widget's screen pixels by recursing up to a canvas, then applying anchors, size, pivot
 * and scale on the way back down. Every query recomputes that chain through frame(), so its cost
 * grows with nesting depth. A frame that reaches no canvas stays invalid, and each query has its
 * own fallback for that.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/field_traits.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("size", &RectTransform::size);
}

Vec2 RectTransform::anchoredPosition() const {
    return Vec2(node().localPosition());
}

void RectTransform::setAnchoredPosition(Vec2 position) {
    // Keeps z, which the 2D layout does not use.
    node().setLocalPosition(Vec3(position, node().localPosition().z));
}

Canvas* RectTransform::canvas() const {
    return object().getComponentInParent<Canvas>(true);
}

// The parent frame is either a canvas (the whole screen, its scale factor as the unit) or the
// parent widget's own frame. Objects in between without a RectTransform break the chain.
RectTransform::Frame RectTransform::frame() const {
    Frame parent;
    SceneObject* parentObject = node().parentObject();
    if (!parentObject) return {};
    // A parent holding both components counts as a canvas, so its own RectTransform does not
    // affect its children.
    if (auto* parentWidget = parentObject->getComponent<RectTransform>();
        parentWidget && !parentObject->getComponent<Canvas>()) {
        parent = parentWidget->frame();
    } else if (auto* rootCanvas = parentObject->getComponent<Canvas>()) {
        const Screen& screen = rootCanvas->screen();
        float factor = rootCanvas->scaleFactor(screen);
        parent.rect =
            PixelRect{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        parent.pixelsPerUnit = Vec2(factor);
        parent.valid = true;
    }
    if (!parent.valid) return {};

    const Vec2 parentMin(parent.rect.x, parent.rect.y);
    const Vec2 parentSize(parent.rect.width, parent.rect.height);
    const Vec2 anchorLow = parentMin + anchorMin * parentSize;
    const Vec2 anchorHigh = parentMin + anchorMax * parentSize;
    // Anchors 0.25 and 0.75 in an 800-pixel parent span 400; size 20 at 2 pixels per unit adds 40,
    // giving 440.
    const Vec2 unscaledSize = (anchorHigh - anchorLow) + size * parent.pixelsPerUnit;
    const Vec2 scale(node().localScale());

    Frame own;
    own.pivotPixels =
        anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition() * parent.pixelsPerUnit;
    const Vec2 scaledSize = unscaledSize * scale;
    // Scaling keeps the pivot fixed: with it at 420, pivot 0.5 and width 440, the left edge is
    // 200, or 310 at scale 0.5.
    const Vec2 low = own.pivotPixels - pivot * scaledSize;
    own.rect = PixelRect{low.x, low.y, scaledSize.x, scaledSize.y};
    // Passes this widget's scale on to its descendants' sizes and offsets.
    own.pixelsPerUnit = parent.pixelsPerUnit * scale;
    own.valid = true;
    return own;
}

PixelRect RectTransform::screenRect() const {
    return frame().rect;
}

Vec2 RectTransform::rectSize() const {
    Frame f = frame();
    // A zero scale cannot be divided out; the fallback `size` leaves out any anchor stretch.
    if (!f.valid || f.pixelsPerUnit.x == 0.0f || f.pixelsPerUnit.y == 0.0f) return size;
    return Vec2(f.rect.width, f.rect.height) / f.pixelsPerUnit;
}

bool RectTransform::screenToLocal(Vec2 screenPoint, Vec2& local) const {
    Frame f = frame();
    // On failure `local` is left untouched, so check the result first.
    if (!f.valid || f.pixelsPerUnit.x == 0.0f || f.pixelsPerUnit.y == 0.0f) return false;
    local = (screenPoint - f.pivotPixels) / f.pixelsPerUnit;
    return true;
}

} // namespace engine
