/*
 * Builds the shaders, meshes and textures that the drawing passes share. Construction carries on
 * after a shader failure and leaves a message for the owner to check, while a missing font only
 * leaves the font texture null.
 */
#include "engine/platform/gl_resources.h"

#include "engine/platform/builtin_shaders.h"

#include <vector>

namespace engine {
namespace {

constexpr uint8_t kWhiteTexel[4] = {255, 255, 255, 255};

// A white disc whose alpha fades from the centre to the rim: the look of a particle.
std::vector<uint8_t> softDiscTexels(int size) {
    std::vector<uint8_t> texels(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Maps texel centres to -1..1 across the disc: with 32 texels the first centre lands
            // at -0.96875.
            const Vec2 offset = (Vec2{x + 0.5f, y + 0.5f} / static_cast<float>(size)) * 2.0f - 1.0f;
            const float fade = clamp(1.0f - glm::length(offset), 0.0f, 1.0f);
            // The square root keeps the disc fuller towards its rim: at distance 0.75 the fade is
            // 0.25 but the alpha is 127.
            texels[(static_cast<size_t>(y) * size + x) * 4 + 3] =
                static_cast<uint8_t>(255.0f * std::sqrt(fade));
        }
    }
    return texels;
}

constexpr int kSoftDiscSize = 32;

} // namespace

GlResources::GlResources()
    : lit_(shaders::kLitVertex, shaders::litFragment()),
      color_(shaders::kColorVertex, shaders::kColorFragment),
      white_(1, 1, GlTexture::Format::Rgba, kWhiteTexel),
      softDisc_(kSoftDiscSize, kSoftDiscSize, GlTexture::Format::Rgba, softDiscTexels(kSoftDiscSize).data()),
      font_(FontAtlas::loadDefault()) {
    if (!lit_.valid())
        error_ = lit_.error();
    else if (!color_.valid())
        error_ = color_.error();
    // The enum value is the array index, so a new shape needs an entry here and a larger meshes_
    // array.
    for (PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                 PrimitiveShape::Cylinder, PrimitiveShape::Plane, PrimitiveShape::Quad})
        meshes_[static_cast<size_t>(shape)] = std::make_unique<GpuMesh>(buildPrimitiveMesh(shape));
    if (font_)
        fontTexture_ = std::make_unique<GlTexture>(font_->width(), font_->height(),
                                                   GlTexture::Format::Coverage, font_->coverage().data());
}

void GlResources::useColorProgram(const glm::mat4& viewProjection, const GlTexture& texture) {
    color_.use();
    color_.set("uViewProjection", viewProjection);
    // The sampler is given unit 0, the unit the texture is bound to next.
    color_.set("uTexture", 0);
    texture.bind(0);
}

} // namespace engine
