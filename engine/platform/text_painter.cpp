#include "engine/platform/text_painter.h"

namespace engine {

Vec2 alignmentFactors(TextAlignment alignment) {
    const int index = static_cast<int>(alignment);
    return {0.5f * static_cast<float>(index % 3), 0.5f * static_cast<float>(index / 3)};
}

void addTextQuads(VertexBatch& batch, const TextLayout& layout, const glm::mat4& toTarget,
                  const Vec4& color) {
    const auto place = [&](float x, float y) { return Vec3(toTarget * Vec4(x, y, 0.0f, 1.0f)); };
    for (const GlyphQuad& glyph : layout.glyphs) {
        // The atlas stores glyphs top row first, so the top corners take the smaller v.
        const Vec3 corners[4] = {place(glyph.min.x, glyph.max.y), place(glyph.max.x, glyph.max.y),
                                 place(glyph.max.x, glyph.min.y), place(glyph.min.x, glyph.min.y)};
        batch.addQuad(corners, color, glyph.uvMin, glyph.uvMax);
    }
}

} // namespace engine
