/*
 * Takes a widget's screen area from the RectTransform on its own object, looked up on each call.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/field_traits.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

PixelRect Graphic::screenRect() const {
    RectTransform* rect = rectTransform();
    // The empty rect spares callers a null check.
    return rect ? rect->screenRect() : PixelRect{};
}

} // namespace engine
