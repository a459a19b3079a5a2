/*
 * Pulses a widget's colour along a curve over the game clock. onStart() has the derived class
 * fetch the widget and keeps its colour as the base; update() asks for the widget again each
 * frame.
 */
#include "gameplay/world/kx_hud_animate_color.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/time.h"
#include "engine/ui/graphic.h"

namespace kx {

using namespace engine;

void KxHUDAnimateColor::describe(TypeBuilder<KxHUDAnimateColor>& t) {
    t.field("Speed", &KxHUDAnimateColor::Speed);
    t.field("colorCurve", &KxHUDAnimateColor::colorCurve);
    t.field("targetColor", &KxHUDAnimateColor::targetColor);
    t.field("tempColor", &KxHUDAnimateColor::tempColor);
    t.field("originalColor", &KxHUDAnimateColor::originalColor);
}

void KxHUDAnimateColor::onStart() {
    if (Graphic* graphic = takeWidget()) originalColor = graphic->color;
}

void KxHUDAnimateColor::update() {
    Graphic* graphic = widget();
    if (!graphic) return;
    const float t = static_cast<float>(time().time);
    // Blending from the stored original instead of the current colour keeps the pulse from
    // drifting frame by frame.
    tempColor = lerp(originalColor, targetColor, clamp01(colorCurve(t * Speed)));
    graphic->color = tempColor;
}

} // namespace kx
