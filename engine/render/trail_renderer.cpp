/*
 * Keeps a time-limited list of the positions its node has passed through. Each sample first drops
 * expired points, then may append one, which keeps the list ordered oldest first.
 */
#include "engine/render/trail_renderer.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

void TrailRenderer::describe(TypeBuilder<TrailRenderer>& t) {
    t.field("time", &TrailRenderer::time, atLeast(0));
    t.field("startWidth", &TrailRenderer::startWidth, atLeast(0));
    t.field("endWidth", &TrailRenderer::endWidth, atLeast(0));
    t.field("startColor", &TrailRenderer::startColor);
    t.field("endColor", &TrailRenderer::endColor);
    t.field("minVertexDistance", &TrailRenderer::minVertexDistance, atLeast(0));
    t.field("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::onCreate() {
    world().system<RenderSystem>(); // the render system samples trails
}

void TrailRenderer::clear() {
    points_.clear();
    // Without this reset, a node still near its last recorded point would add nothing after a
    // clear.
    lastRecorded_.reset();
}

void TrailRenderer::sample(double now) {
    // Runs before the emitting check so that a stopped trail still fades. With time 5, a point
    // recorded at 10 survives at 15 and goes just after.
    std::erase_if(points_, [&](const Point& p) { return now - p.time > time; });
    if (!emitting) return;
    Vec3 position = node().position();
    if (lastRecorded_ && glm::length(position - *lastRecorded_) < minVertexDistance) return;
    points_.push_back({position, now});
    lastRecorded_ = position;
}

} // namespace engine
