/*
 * Collects triangles in memory and draws them in one call. The constructor records the vertex
 * layout in a vertex array, the add methods append plain triangle corners without an index buffer,
 * and flush() uploads and draws them. The caller must bind the program and texture before
 * flushing.
 */
#include "engine/platform/vertex_batch.h"

#include <cstddef>

namespace engine {

VertexBatch::VertexBatch() {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Each attribute pointer captures the buffer bound at that moment, so the vertex buffer has to
    // be bound before these calls.
    const auto attribute = [](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    glBindVertexArray(0);
}

VertexBatch::~VertexBatch() {
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void VertexBatch::addQuad(const Vec3 corners[4], const Vec4& color, Vec2 uvMin, Vec2 uvMax) {
    const Vec4 colors[4] = {color, color, color, color};
    addQuad(corners, colors, uvMin, uvMax);
}

void VertexBatch::addQuad(const Vec3 corners[4], const Vec4 colors[4], Vec2 uvMin, Vec2 uvMax) {
    const Vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    // Splits the quad along the diagonal from corner 0 to corner 2; both triangles keep the
    // winding of the corners.
    for (int corner : {0, 1, 2, 0, 2, 3})
        vertices_.push_back({corners[corner], uvs[corner], colors[corner]});
}

void VertexBatch::addTriangle(const Vec3 corners[3], const Vec2 uvs[3], const Vec4& color) {
    for (int corner = 0; corner < 3; ++corner)
        vertices_.push_back({corners[corner], uvs[corner], color});
}

void VertexBatch::flush() {
    if (vertices_.empty()) return;
    glBindVertexArray(vertexArray_);
    // Binding the vertex array doesn't restore this binding, and glBufferData writes to whatever
    // buffer is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    // Keeps the allocated memory, so later frames can refill it without growing it again.
    vertices_.clear();
}

} // namespace engine
