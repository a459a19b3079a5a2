/*
 * Supplies the inherited colour pulse with the Image on the same object, kept at set-up for
 * widget() to return each frame.
 */
#include "gameplay/world/kx_hud_animate_image_color.h"

#include "engine/scene/field_traits.h"

namespace kx {

using namespace engine;

void KxHUDAnimateImageColor::describe(TypeBuilder<KxHUDAnimateImageColor>& t) {
    t.field("imageComponent", &KxHUDAnimateImageColor::imageComponent);
}

Graphic* KxHUDAnimateImageColor::takeWidget() {
    imageComponent = getComponent<Image>();
    return imageComponent.get();
}

} // namespace kx
