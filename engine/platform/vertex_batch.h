#pragma once

#include "engine/core/math.h"
#include "engine/platform/gl_api.h"

#include <vector>

namespace engine {

// Coloured, textured triangles rebuilt every frame (particles, lines, trails, text, UI):
// attribute 0 position, 1 uv, 2 colour. Needs a current GL context.
class VertexBatch {
public:
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Vec4 color;
    };

    VertexBatch();
    ~VertexBatch();
    VertexBatch(const VertexBatch&) = delete;
    VertexBatch& operator=(const VertexBatch&) = delete;

    // A quad from four corners in counter-clockwise order; uv runs (0,0) (1,0) (1,1) (0,1)
    // unless given.
    void addQuad(const Vec3 corners[4], const Vec4& color, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
    void addQuad(const Vec3 corners[4], const Vec4 colors[4], Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
    void addTriangle(const Vec3 corners[3], const Vec2 uvs[3], const Vec4& color);
    bool empty() const { return vertices_.empty(); }
    // Uploads and draws what was added, then empties the batch.
    void flush();

private:
    std::vector<Vertex> vertices_;
    GLuint vertexArray_ = 0, vertexBuffer_ = 0;
};

} // namespace engine
