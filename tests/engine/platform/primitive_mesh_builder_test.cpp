#include "engine/platform/primitive_mesh_builder.h"

#include <gtest/gtest.h>

namespace {

using engine::MeshData;
using engine::PrimitiveShape;
using engine::Vec3;

struct ShapeCase {
    const char* name;
    PrimitiveShape shape;
    Vec3 min, max;
    // Closed shapes: the enclosed volume (the tessellation may come up a few percent short);
    // open ones (plane, quad): the direction every face must face instead.
    float volume;
    Vec3 facing;
};

const ShapeCase kShapes[] = {
    {"Box", PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0f, {}},
    {"Sphere", PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, engine::kPi / 6.0f, {}},
    {"Capsule",
     PrimitiveShape::Capsule,
     {-0.5f, -1.0f, -0.5f},
     {0.5f, 1.0f, 0.5f},
     engine::kPi*(0.25f + 1.0f / 6.0f),
     {}},
    {"Cylinder", PrimitiveShape::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, engine::kPi * 0.5f, {}},
    {"Plane", PrimitiveShape::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, 0.0f, engine::kUp},
    {"Quad", PrimitiveShape::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, 0.0f, engine::kBack},
};

class PrimitiveMeshTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMeshTest, HasTheDocumentedExtentAndUnitNormals) {
    const ShapeCase& c = GetParam();
    const MeshData mesh = engine::buildPrimitiveMesh(c.shape);
    ASSERT_FALSE(mesh.indices.empty());
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f) << "axis " << axis;
    }
}

// Front faces wind counter-clockwise seen from outside. In the engine's left-handed axes that
// makes each triangle's cross(b - a, c - a) point inwards, so the signed volume sum of the
// closed shapes comes out as minus the enclosed volume; a flipped triangle or a missing cap
// breaks the sum. Open shapes must face their documented way.
TEST_P(PrimitiveMeshTest, FacesWindOutwardsAndCloseTheVolume) {
    const ShapeCase& c = GetParam();
    const MeshData mesh = engine::buildPrimitiveMesh(c.shape);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    double signedVolume = 0.0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[i]].position;
        const Vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vec3& p = mesh.vertices[mesh.indices[i + 2]].position;
        const Vec3 cross = glm::cross(b - a, p - a);
        signedVolume += glm::dot(a, glm::cross(b, p)) / 6.0;
        if (c.volume == 0.0f) {
            EXPECT_LT(glm::dot(cross, c.facing), 0.0f) << "triangle " << i / 3;
        } else {
            EXPECT_LT(glm::dot(cross, (a + b + p) / 3.0f), 0.0f) << "triangle " << i / 3;
        }
    }
    if (c.volume > 0.0f) {
        EXPECT_GT(-signedVolume, c.volume * 0.95);
        EXPECT_LT(-signedVolume, c.volume * 1.0001);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
