// The glyph atlas: text measures and lays out at any size from one baked font; a missing font is a
// clear error naming the package. No display needed.
#include <gtest/gtest.h>

#include "platform/gl/glyph_atlas.h"

namespace volley::gl {
namespace {

TEST(GlyphAtlas, TextScalesWithItsSizeAndStaysOnItsBaseline) {
    const GlyphAtlas atlas;
    EXPECT_NEAR(atlas.Measure("128", 48.0f), 2.0f * atlas.Measure("128", 24.0f), 1e-3f);
    EXPECT_GT(atlas.Measure("888", 24.0f), atlas.Measure("8", 24.0f) * 2.5f);
    std::vector<GlyphQuad> quads;
    atlas.Layout("17", 30.0f, 100.0f, 50.0f, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_LT(quads[0].x1, quads[1].x0 + 1.0f) << "glyphs follow one another";
    for (const GlyphQuad& q : quads) {
        EXPECT_GE(q.y0, 50.0f - 1.0f) << "digits stand on the baseline";
        EXPECT_LE(q.y1, 50.0f + atlas.Ascent(30.0f) + 0.5f);
        EXPECT_LT(q.u0, q.u1);
        EXPECT_LT(q.v0, q.v1);
    }
    quads.clear();
    atlas.Layout("\x01", 30.0f, 0.0f, 0.0f, quads);
    EXPECT_EQ(quads.size(), 1u) << "a character outside the atlas is drawn as '?'";
}

TEST(GlyphAtlas, AMissingFontIsAClearError) {
    try {
        GlyphAtlas atlas("/no/such/font.ttf");
        FAIL() << "no error";
    } catch (const FontError& error) {
        EXPECT_NE(std::string(error.what()).find("/no/such/font.ttf"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("fonts-dejavu-core"), std::string::npos);
    }
}

}  // namespace
}  // namespace volley::gl
