/*
 * Supplies the inherited colour pulse with the Text on the same object, kept at set-up for
 * widget() to return.
 */
#include "gameplay/world/kx_hud_animate_text_color.h"

#include "engine/scene/field_traits.h"

namespace kx {

using namespace engine;

void KxHUDAnimateTextColor::describe(TypeBuilder<KxHUDAnimateTextColor>& t) {
    t.field("textComponent", &KxHUDAnimateTextColor::textComponent);
}

Graphic* KxHUDAnimateTextColor::takeWidget() {
    textComponent = getComponent<Text>();
    return textComponent.get();
}

} // namespace kx
