#include "engine/platform/primitive_mesh_builder.h"

#include <functional>

namespace engine {
namespace {

constexpr int kSegments = 24; // around the y axis
constexpr int kHalfRings = 8; // from a pole to the equator

// Appends a triangle wound counter-clockwise as seen from the side its vertex normals point to.
// Degenerate triangles (the collapsed cells at a sphere's poles) are dropped.
void addTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = mesh.vertices[a].position;
    const Vec3 faceCross = glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
    if (glm::dot(faceCross, faceCross) < 1e-12f) return;
    const Vec3 normal = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
    // Left-handed axes: a counter-clockwise front face has its formula cross against the normal.
    if (glm::dot(faceCross, normal) > 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A (columns + 1) x (rows + 1) vertex grid stitched into quads; `vertexAt(column, row)` gives
// each vertex. Seams repeat their vertices so that texture coordinates stay continuous.
void addGrid(MeshData& mesh, int columns, int rows, const std::function<MeshVertex(int, int)>& vertexAt) {
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
            mesh.vertices.push_back(vertexAt(column, row));
    const auto index = [&](int column, int row) {
        return first + static_cast<uint32_t>(row * (columns + 1) + column);
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            addTriangle(mesh, index(column, row), index(column + 1, row), index(column + 1, row + 1));
            addTriangle(mesh, index(column, row), index(column + 1, row + 1), index(column, row + 1));
        }
    }
}

// A flat rectangle of `size` centred on `centre`, spanned by the unit axes `across` and `along`.
void addFace(MeshData& mesh, Vec3 centre, Vec3 normal, Vec3 across, Vec3 along, Vec2 size, int cells) {
    addGrid(mesh, cells, cells, [&](int column, int row) {
        const float u = static_cast<float>(column) / cells;
        const float v = static_cast<float>(row) / cells;
        return MeshVertex{
            centre + across * ((u - 0.5f) * size.x) + along * ((v - 0.5f) * size.y), normal, {u, v}};
    });
}

// A disc of `radius` at height `y`, facing up (+1) or down (-1).
void addCap(MeshData& mesh, float y, float radius, float facing) {
    const Vec3 normal{0.0f, facing, 0.0f};
    const auto centre = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({{0.0f, y, 0.0f}, normal, {0.5f, 0.5f}});
    for (int i = 0; i <= kSegments; ++i) {
        const float angle = 2.0f * kPi * i / kSegments;
        const float s = std::sin(angle), c = std::cos(angle);
        mesh.vertices.push_back({{radius * s, y, radius * c}, normal, {0.5f + 0.5f * s, 0.5f + 0.5f * c}});
    }
    for (uint32_t i = 0; i < kSegments; ++i)
        addTriangle(mesh, centre, centre + 1 + i, centre + 2 + i);
}

// Latitude rows from the south pole to the north pole; a positive `stretch` splits the sphere at
// its equator and pushes the halves apart by that much (a capsule), repeating the equator row.
void addRoundBody(MeshData& mesh, float radius, float stretch) {
    const int rows = stretch > 0.0f ? 2 * kHalfRings + 1 : 2 * kHalfRings;
    const float totalHeight = 2.0f * radius + stretch;
    addGrid(mesh, kSegments, rows, [&](int column, int row) {
        const bool upperHalf = stretch > 0.0f ? row > kHalfRings : row >= kHalfRings;
        const int ring = stretch > 0.0f && upperHalf ? row - 1 : row;
        const float latitude = kPi * (static_cast<float>(ring) / (2 * kHalfRings) - 0.5f);
        const float longitude = 2.0f * kPi * column / kSegments;
        const Vec3 normal{std::cos(latitude) * std::sin(longitude), std::sin(latitude),
                          std::cos(latitude) * std::cos(longitude)};
        const Vec3 position = normal * radius + Vec3{0.0f, (upperHalf ? 0.5f : -0.5f) * stretch, 0.0f};
        return MeshVertex{
            position,
            normal,
            {static_cast<float>(column) / kSegments, (position.y + totalHeight * 0.5f) / totalHeight}};
    });
}

MeshData buildBox() {
    MeshData mesh;
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 across = axes[(axis + 1) % 3], along = axes[(axis + 2) % 3];
        for (float side : {-1.0f, 1.0f})
            addFace(mesh, axes[axis] * (0.5f * side), axes[axis] * side, across, along, {1.0f, 1.0f}, 1);
    }
    return mesh;
}

MeshData buildCylinder() {
    MeshData mesh;
    constexpr float radius = 0.5f, halfHeight = 1.0f;
    addGrid(mesh, kSegments, 1, [&](int column, int row) {
        const float angle = 2.0f * kPi * column / kSegments;
        const Vec3 normal{std::sin(angle), 0.0f, std::cos(angle)};
        return MeshVertex{normal * radius + Vec3{0.0f, row == 0 ? -halfHeight : halfHeight, 0.0f},
                          normal,
                          {static_cast<float>(column) / kSegments, static_cast<float>(row)}};
    });
    addCap(mesh, halfHeight, radius, 1.0f);
    addCap(mesh, -halfHeight, radius, -1.0f);
    return mesh;
}

} // namespace

MeshData buildPrimitiveMesh(PrimitiveShape shape) {
    MeshData mesh;
    switch (shape) {
    case PrimitiveShape::Box:
        return buildBox();
    case PrimitiveShape::Sphere:
        addRoundBody(mesh, 0.5f, 0.0f);
        return mesh;
    case PrimitiveShape::Capsule:
        addRoundBody(mesh, 0.5f, 1.0f);
        return mesh;
    case PrimitiveShape::Cylinder:
        return buildCylinder();
    case PrimitiveShape::Plane:
        addFace(mesh, kZero3, kUp, kForward, kRight, {10.0f, 10.0f}, 10);
        return mesh;
    case PrimitiveShape::Quad:
        addFace(mesh, kZero3, kBack, kRight, kUp, {1.0f, 1.0f}, 1);
        return mesh;
    }
    return mesh;
}

} // namespace engine
