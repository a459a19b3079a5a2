#include "engine/platform/ribbon_builder.h"

namespace engine {
namespace {

// Half-width offset at `at` for a segment heading along `tangent`, perpendicular to both the
// segment and the view ray (zero when they are parallel: the segment points at the camera).
Vec3 sideOffset(const Vec3& at, const Vec3& tangent, float width, const RibbonView& view) {
    const Vec3 toEye = view.orthographic ? -view.forward : view.eye - at;
    return normalizeOrZero(glm::cross(tangent, toEye)) * (0.5f * width);
}

} // namespace

std::vector<RibbonQuad> buildRibbon(const std::vector<RibbonPoint>& points, const RibbonView& view,
                                    bool loop) {
    std::vector<RibbonQuad> quads;
    const size_t count = points.size();
    if (count < 2) return quads;
    const size_t segments = loop ? count : count - 1;
    for (size_t i = 0; i < segments; ++i) {
        const RibbonPoint& a = points[i];
        const RibbonPoint& b = points[(i + 1) % count];
        const Vec3 tangent = normalizeOrZero(b.position - a.position);
        if (tangent == kZero3) continue;
        const Vec3 sideA = sideOffset(a.position, tangent, a.width, view);
        const Vec3 sideB = sideOffset(b.position, tangent, b.width, view);
        quads.push_back({{a.position - sideA, a.position + sideA, b.position + sideB, b.position - sideB},
                         {a.color, a.color, b.color, b.color}});
    }
    return quads;
}

std::vector<RibbonPoint> blendAlong(const std::vector<Vec3>& positions, float startWidth, float endWidth,
                                    const Vec4& startColor, const Vec4& endColor) {
    std::vector<float> travelled(positions.size(), 0.0f);
    for (size_t i = 1; i < positions.size(); ++i)
        travelled[i] = travelled[i - 1] + glm::length(positions[i] - positions[i - 1]);
    const float total = travelled.empty() ? 0.0f : travelled.back();
    std::vector<RibbonPoint> points;
    points.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // A polyline of zero length blends by index instead, so the ends still differ.
        const float t = total > 0.0f
                            ? travelled[i] / total
                            : (positions.size() > 1 ? static_cast<float>(i) / (positions.size() - 1) : 0.0f);
        points.push_back({positions[i], startWidth + (endWidth - startWidth) * t,
                          startColor + (endColor - startColor) * t});
    }
    return points;
}

} // namespace engine
