#pragma once

#include "engine/platform/gl_api.h"
#include "engine/platform/mesh_data.h"

namespace engine {

// A static indexed triangle mesh in GPU buffers: attribute 0 position, 1 normal, 2 uv.
// Needs a current GL context for its whole life.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void draw() const;

private:
    GLuint vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLsizei indexCount_ = 0;
};

} // namespace engine
