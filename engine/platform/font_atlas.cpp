/*
 * Bakes one TrueType font into a coverage bitmap and places text with the glyph metrics kept from
 * that bake. Loading finds the smallest square that holds the whole code point range, then stores
 * metrics in bake pixels. Layout decodes UTF-8 one sequence at a time, looks each glyph up by code
 * point, scales it from bake height to font size and moves a pen along the line. Alignment is a
 * second pass, because the widest line is known only once the whole text has been placed.
 */
#include "engine/platform/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// File-local: the system's stb library (which the editor's panel library calls) exports the same
// functions built with the real rectangle packer; ours must not stand in for them.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {
namespace {

// Decodes one UTF-8 sequence at `i`, advancing it; malformed bytes read as '?'.
uint32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    // The lead byte gives the number of continuation bytes; 0x80 to 0xBF is a continuation byte
    // without a lead, hence -1.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 233.
    uint32_t codePoint = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call decodes it as a
        // fresh start and a newline there still counts.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return '?';
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return codePoint;
}

} // namespace

std::optional<FontAtlas> FontAtlas::load(const std::string& ttfPath, float bakePixelHeight) {
    std::ifstream file(ttfPath, std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<unsigned char> ttf{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return std::nullopt;

    FontAtlas atlas;
    atlas.bakeHeight_ = bakePixelHeight;
    std::vector<stbtt_bakedchar> baked(kCodePointCount);
    // Grow the square atlas until every glyph fits (512 px holds Latin-1 at 48 px).
    for (int side = 256; side <= 4096; side *= 2) {
        // Each attempt starts from a cleared bitmap, since a failed bake leaves the glyphs that
        // did fit behind.
        atlas.coverage_.assign(static_cast<size_t>(side) * side, 0);
        if (stbtt_BakeFontBitmap(ttf.data(), 0, bakePixelHeight, atlas.coverage_.data(), side, side,
                                 kFirstCodePoint, kCodePointCount, baked.data()) > 0) {
            atlas.width_ = atlas.height_ = side;
            break;
        }
    }
    // The width is set only by a successful bake, so zero here means that even the 4096 px side
    // was too small.
    if (atlas.width_ == 0) return std::nullopt;

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakePixelHeight);
    atlas.ascent_ = ascent * scale;
    // The font's descent is negative below the baseline, so subtracting it adds to the height.
    atlas.lineHeight_ = (ascent - descent + lineGap) * scale;
    for (const stbtt_bakedchar& b : baked)
        atlas.glyphs_.push_back({{b.x0, b.y0}, {b.x1, b.y1}, {b.xoff, b.yoff}, b.xadvance});
    return atlas;
}

std::optional<FontAtlas> FontAtlas::loadDefault() {
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
        if (auto atlas = load(path)) return atlas;
    }
    return std::nullopt;
}

const FontAtlas::Glyph& FontAtlas::glyphFor(uint32_t codePoint) const {
    // Out-of-range code points become '?' before indexing; '?' is 63, so it reads glyphs_[31].
    if (codePoint < kFirstCodePoint || codePoint >= kFirstCodePoint + kCodePointCount) codePoint = '?';
    return glyphs_[codePoint - kFirstCodePoint];
}

TextLayout FontAtlas::layout(std::string_view utf8, float fontSize, float lineSpacing,
                             float horizontalAlign) const {
    TextLayout result;
    if (glyphs_.empty() || bakeHeight_ <= 0.0f) return result;
    // Metrics are in bake pixels: a font size of 24 on a 48 px bake scales everything by 0.5.
    const float scale = fontSize / bakeHeight_;
    const float lineAdvance = lineHeight_ * scale * lineSpacing;
    result.ascent = ascent_ * scale;
    const Vec2 atlasSize{static_cast<float>(width_), static_cast<float>(height_)};
    std::vector<float> lineWidths{0.0f};
    std::vector<size_t> lineStarts{0}; // index of each line's first glyph
    float baseline = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t codePoint = nextCodePoint(utf8, i);
        if (codePoint == '\n') {
            baseline -= lineAdvance;
            lineWidths.push_back(0.0f);
            lineStarts.push_back(result.glyphs.size());
            continue;
        }
        const Glyph& glyph = glyphFor(codePoint);
        const Vec2 extent = (glyph.atlasMax - glyph.atlasMin) * scale;
        float& penX = lineWidths.back();
        // Glyphs without ink, such as the space, produce no quad but still advance the pen below.
        if (extent.x > 0.0f && extent.y > 0.0f) {
            // Baked offsets run y down and the layout runs y up, hence the subtraction: an offset
            // of -30 at scale 0.5 puts the top 15 above the baseline.
            const Vec2 topLeft{penX + glyph.offset.x * scale, baseline - glyph.offset.y * scale};
            result.glyphs.push_back({{topLeft.x, topLeft.y - extent.y},
                                     {topLeft.x + extent.x, topLeft.y},
                                     glyph.atlasMin / atlasSize,
                                     glyph.atlasMax / atlasSize});
        }
        penX += glyph.advance * scale;
    }
    const float widest = *std::max_element(lineWidths.begin(), lineWidths.end());
    // An end marker, so that the last line's glyph range closes like the others.
    lineStarts.push_back(result.glyphs.size());
    for (size_t line = 0; line < lineWidths.size(); ++line) {
        // With line widths 100 and 60 and an alignment of 0.5, the shorter line moves right by 20.
        const float shift = (widest - lineWidths[line]) * horizontalAlign;
        for (size_t g = lineStarts[line]; g < lineStarts[line + 1]; ++g) {
            result.glyphs[g].min.x += shift;
            result.glyphs[g].max.x += shift;
        }
    }
    // Line spacing applies only between lines. Empty text still measures one line high, and a
    // trailing newline adds a line.
    result.size = {widest, lineHeight_ * scale + static_cast<float>(lineWidths.size() - 1) * lineAdvance};
    return result;
}

} // namespace engine
