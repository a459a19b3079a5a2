#pragma once

// What every drawing pass shares: the two programs, the primitive meshes, the quad batch and
// the stock textures, created once when the window's GL context is up.

#include "engine/platform/font_atlas.h"
#include "engine/platform/gl_texture.h"
#include "engine/platform/gpu_mesh.h"
#include "engine/platform/primitive_mesh_builder.h"
#include "engine/platform/shader_program.h"
#include "engine/platform/vertex_batch.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class GlResources {
public:
    // Needs a current GL 3.3 core context; check `error()` afterwards.
    GlResources();

    // Empty when everything compiled; otherwise the first shader log.
    const std::string& error() const { return error_; }

    ShaderProgram& litProgram() { return lit_; }
    ShaderProgram& colorProgram() { return color_; }
    const GpuMesh& mesh(PrimitiveShape shape) const { return *meshes_[static_cast<size_t>(shape)]; }
    VertexBatch& batch() { return batch_; }
    const GlTexture& white() const { return white_; }
    const GlTexture& softDisc() const { return softDisc_; }
    // Null when no font could be loaded (texts are then not drawn).
    const FontAtlas* font() const { return font_ ? &*font_ : nullptr; }
    const GlTexture* fontTexture() const { return fontTexture_.get(); }

    // Binds the colour program with `viewProjection` and `texture` on unit 0.
    void useColorProgram(const glm::mat4& viewProjection, const GlTexture& texture);

private:
    ShaderProgram lit_;
    ShaderProgram color_;
    std::array<std::unique_ptr<GpuMesh>, 6> meshes_;
    VertexBatch batch_;
    GlTexture white_;
    GlTexture softDisc_;
    std::optional<FontAtlas> font_;
    std::unique_ptr<GlTexture> fontTexture_;
    std::string error_;
};

} // namespace engine
