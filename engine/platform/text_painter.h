#pragma once

#include "engine/platform/font_atlas.h"
#include "engine/platform/vertex_batch.h"
#include "engine/ui/text_alignment.h"

namespace engine {

// Where an alignment puts a text block in its box: x 0 left, 0.5 centre, 1 right; y 0 top,
// 0.5 middle, 1 bottom (the share of the spare height above the block).
Vec2 alignmentFactors(TextAlignment alignment);

// Adds the glyphs of `layout` to `batch`. `toTarget` maps text units (x right, y up, the first
// line's baseline through the origin) to the batch's space: screen pixels or world metres.
// Draw the batch with the font atlas texture bound.
void addTextQuads(VertexBatch& batch, const TextLayout& layout, const glm::mat4& toTarget, const Vec4& color);

} // namespace engine
