#pragma once

// A ribbon left behind by its node. The RenderSystem samples the node's world position once
// per frame in its animate phase; a new point is kept when the node has moved at least
// `minVertexDistance` from the last point it recorded, and points older than `time` seconds of game
// time are dropped. Width and colour blend from `start` (newest) to `end` (oldest).

#include "engine/render/renderer.h"

#include <optional>
#include <vector>

namespace engine {

class TrailRenderer : public Reflect<TrailRenderer, Renderer> {
public:
    static constexpr const char* kTypeName = "TrailRenderer";
    static void describe(TypeBuilder<TrailRenderer>& t);

    struct Point {
        Vec3 position{0.0f}; // world space
        double time = 0.0;   // game time when recorded
    };

    float time = 5.0f; // seconds a point lasts
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::white;
    Color endColor = Color::white.withAlpha(0.0f);
    float minVertexDistance = 0.1f;
    bool emitting = true; // records new points; existing ones still age out when false

    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Forgets every point (a pooled projectile reused elsewhere must not draw a streak).
    void clear();

    // Ages out old points and records the node's position at `now`. Called by the RenderSystem.
    void sample(double now);

    void onCreate() override;

private:
    std::vector<Point> points_; // oldest first
    // The last point recorded, kept after it ages out so that a node standing still adds none.
    std::optional<Vec3> lastRecorded_;
};

} // namespace engine
