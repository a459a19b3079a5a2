#pragma once

// A polyline through a list of points, its width and colour blended from start to end along
// the line. Points are in world space, or in the node's local space when !useWorldSpace.

#include "engine/render/renderer.h"

#include <vector>

namespace engine {

class LineRenderer : public Reflect<LineRenderer, Renderer> {
public:
    static constexpr const char* kTypeName = "LineRenderer";
    static void describe(TypeBuilder<LineRenderer>& t);

    std::vector<Vec3> positions;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;
    bool useWorldSpace = true;
    bool loop = false; // joins the last point back to the first

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int count) { positions.resize(count > 0 ? count : 0, Vec3(0.0f)); }
    // Out-of-range indices are ignored.
    void setPosition(int index, const Vec3& position);
    void setPositions(std::vector<Vec3> points) { positions = std::move(points); }
    // The points in world space, whatever `useWorldSpace` says.
    std::vector<Vec3> worldPositions() const;
};

} // namespace engine
