#pragma once

#include "engine/core/math.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One glyph placed by FontAtlas::layout: a rectangle in text units (y up, the first line's
// baseline at y = 0, the pen starting at x = 0) and its part of the atlas (v down).
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    Vec2 size;           // width of the widest line, height of all lines
    float ascent = 0.0f; // from the first baseline up to the top of the block
};

// A TrueType font rasterised once into a single-channel coverage atlas (Latin-1: code points
// 32..255; anything else draws as '?'). Layout scales the baked glyphs to any font size, so
// text far above the bake height looks soft but keeps its proportions.
class FontAtlas {
public:
    // Reads a TrueType file and bakes it at `bakePixelHeight`; nothing when the file is missing
    // or is not a font.
    static std::optional<FontAtlas> load(const std::string& ttfPath, float bakePixelHeight = 48.0f);
    // The first of the usual system sans fonts that loads; nothing when none is installed.
    static std::optional<FontAtlas> loadDefault();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& coverage() const { return coverage_; }

    // Lays out UTF-8 text at `fontSize` units from the lowest descender to the highest ascender;
    // '\n' starts a new line `lineSpacing` line heights below. Each line sits at
    // `horizontalAlign` (0 left, 0.5 centre, 1 right) of the widest line's width.
    TextLayout layout(std::string_view utf8, float fontSize, float lineSpacing = 1.0f,
                      float horizontalAlign = 0.0f) const;

private:
    struct Glyph {
        Vec2 atlasMin, atlasMax; // atlas pixels
        Vec2 offset;             // from the pen to the top-left corner, bake pixels, y down
        float advance = 0.0f;
    };
    static constexpr int kFirstCodePoint = 32;
    static constexpr int kCodePointCount = 224;

    const Glyph& glyphFor(uint32_t codePoint) const;

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> coverage_;
    std::vector<Glyph> glyphs_;
    float bakeHeight_ = 0.0f;
    float ascent_ = 0.0f, lineHeight_ = 0.0f; // bake pixels
};

} // namespace engine
