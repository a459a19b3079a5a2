/*
 * Cuts the visible part of a partly filled image into triangles. Straight fills become one
 * shortened rectangle of two triangles, and radial fills become a fan around the centre. Both take
 * their uvs from the full rect, so the image is cropped rather than squeezed.
 */
#include "engine/platform/image_fill.h"

namespace engine {
namespace {

struct RectMapper {
    const PixelRect& rect;
    // Relative to the whole rect: in one 200 wide, a point 50 from the left gets u = 0.25. A zero
    // extent gives 0 instead of dividing by it.
    Vec2 uvOf(Vec2 p) const {
        return {rect.width > 0.0f ? (p.x - rect.x) / rect.width : 0.0f,
                rect.height > 0.0f ? (p.y - rect.y) / rect.height : 0.0f};
    }
    FillTriangle triangle(Vec2 a, Vec2 b, Vec2 c) const { return {{a, b, c}, {uvOf(a), uvOf(b), uvOf(c)}}; }
};

void addRect(std::vector<FillTriangle>& out, const RectMapper& mapper, Vec2 low, Vec2 high) {
    out.push_back(mapper.triangle(low, {high.x, low.y}, high));
    out.push_back(mapper.triangle(low, high, {low.x, high.y}));
}

// The point where a ray from the centre at `angle` (radians clockwise from up) leaves the rect.
Vec2 edgePoint(Vec2 centre, Vec2 half, float angle) {
    const Vec2 direction{std::sin(angle), std::cos(angle)};
    // Distance along the ray to the vertical sides; a nearly vertical ray never meets them, so
    // infinity leaves the choice to ty. The nearer side wins in the min below.
    const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : kInfinity;
    const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : kInfinity;
    return centre + direction * std::min(tx, ty);
}

} // namespace

std::vector<FillTriangle> fillTriangles(const PixelRect& rect, FillMode mode, float amount) {
    std::vector<FillTriangle> out;
    amount = clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return out;
    const RectMapper mapper{rect};
    const Vec2 low{rect.x, rect.y};
    const Vec2 size{rect.width, rect.height};
    switch (mode) {
    case FillMode::Horizontal:
        addRect(out, mapper, low, low + Vec2{size.x * amount, size.y});
        break;
    case FillMode::Vertical:
        addRect(out, mapper, low, low + Vec2{size.x, size.y * amount});
        break;
    case FillMode::Radial: {
        const Vec2 half = size * 0.5f;
        const Vec2 centre = low + half;
        const float end = amount * 2.0f * kPi;
        // The fan's rim follows the rect's edge, so it must turn at every corner it passes.
        const float corner = std::atan2(half.x, half.y);
        // For a square at amount 0.5, end is pi and the angles are 0, pi/4, 3pi/4, pi: three
        // triangles. The strict comparison keeps a corner equal to end from being added twice,
        // which would give an empty triangle.
        std::vector<float> angles{0.0f};
        for (float turn : {corner, kPi - corner, kPi + corner, 2.0f * kPi - corner})
            if (turn < end) angles.push_back(turn);
        angles.push_back(end);
        for (size_t i = 0; i + 1 < angles.size(); ++i)
            out.push_back(mapper.triangle(centre, edgePoint(centre, half, angles[i]),
                                          edgePoint(centre, half, angles[i + 1])));
        break;
    }
    }
    return out;
}

} // namespace engine
