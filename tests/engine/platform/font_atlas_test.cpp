/*
 * Checks a font atlas through its public interface: the baked coverage bitmap, and the glyph
 * boxes, atlas coordinates and block size that a layout returns. The fixture loads a system font
 * for each of its tests. Layouts are mostly compared with each other, as ratios and differences,
 * because the exact metrics depend on the font that was found.
 */
#include "engine/platform/font_atlas.h"

#include <gtest/gtest.h>

namespace {

class FontAtlasTest : public testing::Test {
protected:
    void SetUp() override {
        font_ = engine::FontAtlas::loadDefault();
        // The skip returns from SetUp and gtest then leaves out the test body, so the tests can
        // dereference the optional without checking it.
        if (!font_) GTEST_SKIP() << "no system sans font installed";
    }
    std::optional<engine::FontAtlas> font_;
};

TEST_F(FontAtlasTest, BakesGlyphCoverage) {
    int covered = 0;
    // Coverage holds one byte per atlas pixel; those above 128 are more than half covered.
    for (uint8_t c : font_->coverage())
        covered += c > 128;
    EXPECT_GT(covered, 1000);
    EXPECT_EQ(font_->coverage().size(), static_cast<size_t>(font_->width()) * font_->height());
}

TEST_F(FontAtlasTest, LayoutScalesWithTheFontSize) {
    const auto small = font_->layout("Lvl2 250/500", 20.0f);
    const auto large = font_->layout("Lvl2 250/500", 40.0f);
    ASSERT_EQ(small.glyphs.size(), 11u); // the space has no glyph
    ASSERT_EQ(large.glyphs.size(), small.glyphs.size());
    EXPECT_NEAR(large.size.x, 2.0f * small.size.x, 0.01f * large.size.x);
    EXPECT_NEAR(large.size.y, 2.0f * small.size.y, 0.01f * large.size.y);
    // Glyphs run left to right on the baseline and stay inside the block.
    for (size_t i = 1; i < small.glyphs.size(); ++i)
        EXPECT_GT(small.glyphs[i].min.x, small.glyphs[i - 1].min.x);
    for (const auto& glyph : small.glyphs) {
        // Heights are measured upwards from the baseline, so the ascent bounds the top of a glyph.
        EXPECT_LE(glyph.max.y, small.ascent + 1e-3f);
        EXPECT_LE(glyph.max.x, small.size.x + 1e-3f);
        EXPECT_LT(glyph.uvMin.x, glyph.uvMax.x);
        EXPECT_LT(glyph.uvMin.y, glyph.uvMax.y);
    }
}

TEST_F(FontAtlasTest, NewLinesStackDownwardsByTheLineSpacing) {
    const auto one = font_->layout("Mts", 30.0f);
    const auto two = font_->layout("Mts\nMts", 30.0f);
    const auto spaced = font_->layout("Mts\nMts", 30.0f, 2.0f);
    ASSERT_EQ(two.glyphs.size(), 6u);
    // The newline yields no glyph, so 0 and 3 are the two letters M, and their equal shapes cancel
    // out.
    const float lineStep = two.glyphs[0].min.y - two.glyphs[3].min.y;
    EXPECT_GE(lineStep, 30.0f - 1e-3f); // at least the glyph height; the font may add a gap
    EXPECT_NEAR(spaced.glyphs[0].min.y - spaced.glyphs[3].min.y, 2.0f * lineStep, 1e-3f);
    EXPECT_NEAR(two.size.x, one.size.x, 1e-3f);
    EXPECT_NEAR(two.size.y - one.size.y, lineStep, 1e-3f);
}

TEST_F(FontAtlasTest, AlignsEachLineWithinTheWidestLine) {
    const auto wide = font_->layout("WWWW", 24.0f);
    const auto narrow = font_->layout("W", 24.0f);
    // Left, centre, right: the short line moves by that share of the width difference.
    for (float align : {0.0f, 0.5f, 1.0f}) {
        const auto both = font_->layout("WWWW\nW", 24.0f, 1.0f, align);
        ASSERT_EQ(both.glyphs.size(), 5u);
        // Subtracting the lone W's own left edge removes its side bearing and leaves the shift
        // that the alignment caused.
        EXPECT_NEAR(both.glyphs[4].min.x - narrow.glyphs[0].min.x, (wide.size.x - narrow.size.x) * align,
                    1e-3f)
            << align;
        EXPECT_NEAR(both.glyphs[0].min.x, wide.glyphs[0].min.x, 1e-3f); // the widest line never moves
    }
}

TEST_F(FontAtlasTest, DecodesUtf8AndReplacesWhatItCannotDraw) {
    EXPECT_EQ(font_->layout("\xC3\xA9", 20.0f).glyphs.size(), 1u); // é, one glyph from two bytes
    const auto unknown = font_->layout("\xE2\x82\xAC", 20.0f);     // € is outside the atlas
    const auto question = font_->layout("?", 20.0f);
    ASSERT_EQ(unknown.glyphs.size(), 1u);
    EXPECT_FLOAT_EQ(unknown.size.x, question.size.x);
    // A lead byte without its continuation byte is laid out as one question mark.
    EXPECT_FLOAT_EQ(font_->layout("\xC3", 20.0f).size.x, question.size.x); // truncated sequence
    EXPECT_TRUE(font_->layout("", 20.0f).glyphs.empty());
}

TEST(FontAtlasLoad, MissingFileGivesNothing) {
    EXPECT_FALSE(engine::FontAtlas::load("/nonexistent/font.ttf").has_value());
}

} // namespace
