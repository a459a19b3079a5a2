#pragma once

#include "engine/core/math.h"
#include "engine/render/camera.h"

#include <vector>

namespace engine {

// A triangle of an image's visible part: positions in pixels, uvs over the whole image.
struct FillTriangle {
    Vec2 position[3];
    Vec2 uv[3];
};

enum class FillMode { Horizontal, Vertical, Radial };

// The part of `rect` that a filled image shows at `amount` (clamped to 0..1): from the left edge
// (Horizontal), from the bottom edge (Vertical), or clockwise from straight up around the
// centre (Radial). Nothing for an amount of 0.
std::vector<FillTriangle> fillTriangles(const PixelRect& rect, FillMode mode, float amount);

} // namespace engine
