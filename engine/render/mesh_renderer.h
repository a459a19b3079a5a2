#pragma once

// A primitive mesh drawn at its node: unit-sized shapes that the node's world scale stretches.
// Unit shapes: box 1 x 1 x 1, sphere of diameter 1, capsule 1 wide and 2 tall (along y),
// cylinder 1 wide and 2 tall (along y), plane 10 x 10 in x-z facing +y, quad 1 x 1 in x-y
// facing -z (towards a camera looking along +z), all centred at the node.

#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Reflect<MeshRenderer, Renderer> {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    static void describe(TypeBuilder<MeshRenderer>& t);

    enum class Mesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };

    Mesh mesh = Mesh::Box;
    // Deformed by an animated skeleton (a character model) rather than a rigid mesh.
    bool skinned = false;
    bool castShadows = true;
};

} // namespace engine
