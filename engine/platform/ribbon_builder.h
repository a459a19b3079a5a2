#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

// One point of a ribbon (a line or a trail) in world space.
struct RibbonPoint {
    Vec3 position;
    float width = 1.0f;
    Vec4 color{1.0f};
};

// A quad of the ribbon: corners 0, 1 at the segment's first point, 2, 3 at its second, in
// the order a quad batch expects.
struct RibbonQuad {
    Vec3 corners[4];
    Vec4 colors[4];
};

// Where the camera is, so that ribbons turn their flat side towards it.
struct RibbonView {
    Vec3 eye;
    Vec3 forward;
    bool orthographic = false;
};

// A camera-facing strip through `points`, one quad per segment (zero-length segments are
// skipped). `loop` joins the last point back to the first.
std::vector<RibbonQuad> buildRibbon(const std::vector<RibbonPoint>& points, const RibbonView& view,
                                    bool loop);

// Points along a polyline with width and colour blended from start to end by the distance
// travelled along it.
std::vector<RibbonPoint> blendAlong(const std::vector<Vec3>& positions, float startWidth, float endWidth,
                                    const Vec4& startColor, const Vec4& endColor);

} // namespace engine
