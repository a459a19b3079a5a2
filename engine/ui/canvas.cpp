/*
 * Turns the screen size into the pixels per canvas unit that widget layout multiplies by.
 * RectTransform::frame() asks for the screen and the factor on every layout query; no factor is
 * cached here, so a changed field counts from the next call.
 */
#include "engine/ui/canvas.h"

#include "engine/render/render_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.enumField("scaleMode", &Canvas::scaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"});
    t.enumField("screenMatch", &Canvas::screenMatch, {"MatchWidthOrHeight", "Expand"});
    t.field("referenceResolution", &Canvas::referenceResolution, atLeast(0));
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, between(0, 1));
    t.field("constantScaleFactor", &Canvas::constantScaleFactor, atLeast(0));
    t.field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scaleFactor(const Screen& screen) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor;
    // The reference resolution may be 0, which would divide by zero below, and a zero screen side
    // would reach log2 as 0.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.width <= 0 ||
        screen.height <= 0) {
        return 1.0f;
    }
    const float widthRatio = static_cast<float>(screen.width) / referenceResolution.x;
    const float heightRatio = static_cast<float>(screen.height) / referenceResolution.y;
    // With an 800x600 reference, a 1600x600 screen has ratios 2 and 1; the factor is 1, leaving
    // 1600x600 units.
    if (screenMatch == ScreenMatch::Expand) return std::min(widthRatio, heightRatio);
    // Blending in log space makes a screen twice as wide and half as high come out at 1 for a
    // match of 0.5, which a linear blend would not.
    float logWidth = std::log2(widthRatio);
    float logHeight = std::log2(heightRatio);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Ratios 2 and 4 have logs 1 and 2; a match of 0.5 gives 2^1.5, about 2.83.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const {
    return scaleFactor(screen());
}

void Canvas::onCreate() {
    // Called only for its side effect: the system is created on first use.
    world().system<UiSystem>();
}

const Screen& Canvas::screen() const {
    return world().system<RenderSystem>().screen();
}

} // namespace engine
