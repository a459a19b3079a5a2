/*
 * Exposes a polyline's settings to content and hands out its points in world space, converting
 * them only on request, so the stored list stays in whichever space useWorldSpace selects.
 */
#include "engine/render/line_renderer.h"

namespace engine {

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.field("positions", &LineRenderer::positions);
    t.field("startWidth", &LineRenderer::startWidth, atLeast(0));
    t.field("endWidth", &LineRenderer::endWidth, atLeast(0));
    t.field("startColor", &LineRenderer::startColor);
    t.field("endColor", &LineRenderer::endColor);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.field("loop", &LineRenderer::loop);
}

void LineRenderer::setPosition(int index, const Vec3& position) {
    // Never grows the list: with 3 positions only indices 0 to 2 are written, so size it first
    // with setPositionCount().
    if (index >= 0 && index < positionCount()) positions[index] = position;
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (const Vec3& p : positions)
        out.push_back(node().transformPoint(p));
    return out;
}

} // namespace engine
