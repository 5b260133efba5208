/*
 * Bakes a font once, in the constructor, and copies the box, offsets and advance of every glyph
 * into _glyphs, so the file's bytes are not needed afterwards. Measure and Layout work from these
 * records, scaled from BakedPixels to the height asked for. Both go through GlyphOf and add the
 * same advances, so a measured width is the distance Layout moves along the line.
 */
#include "platform/gl/glyph_atlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace volley::gl {

GlyphAtlas::GlyphAtlas(const std::string& fontPath) : _bitmap(static_cast<std::size_t>(Size * Size), 0) {
    std::ifstream file(fontPath, std::ios::binary);
    if (!file) {
        throw FontError("the font " + fontPath + " is missing (Debian package fonts-dejavu-core)");
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The length is tested first because stb_truetype is given only a pointer and reads the header
    // without knowing where the data ends.
    if (data.size() < 12 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        throw FontError("the font " + fontPath + " is not a TrueType font");
    }
    stbtt_bakedchar baked[CharCount];
    const int rows = stbtt_BakeFontBitmap(data.data(), 0, BakedPixels, _bitmap.data(), Size, Size, FirstChar,
                                          CharCount, baked);
    if (rows == 0) {
        throw FontError("the font " + fontPath + " does not fit its glyph atlas");
    }
    for (int i = 0; i < CharCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        _glyphs[static_cast<std::size_t>(i)] = Glyph{b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance};
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForPixelHeight(&info, BakedPixels);
    // Turns font units into pixels at the baked height; Ascent and Descent scale on from there.
    _ascent = static_cast<float>(ascent) * scale;
    _descent = static_cast<float>(descent) * scale;
}

const GlyphAtlas::Glyph& GlyphAtlas::GlyphOf(char c) const {
    // The cast keeps bytes above 127 from turning negative. 'A' (65) gives index 33; byte 233
    // gives 201, past the last glyph, and becomes '?'. A character of two UTF-8 bytes therefore
    // shows as two of them.
    int index = static_cast<unsigned char>(c) - FirstChar;
    if (index < 0 || index >= CharCount) {
        index = '?' - FirstChar;
    }
    return _glyphs[static_cast<std::size_t>(index)];
}

float GlyphAtlas::Measure(std::string_view text, float pixels) const {
    float width = 0.0f;
    for (char c : text) {
        width += GlyphOf(c).xadvance;
    }
    return width * pixels / BakedPixels;
}

void GlyphAtlas::Layout(std::string_view text, float pixels, float x, float baseline,
                        std::vector<GlyphQuad>& out) const {
    const float scale = pixels / BakedPixels;
    const float texel = 1.0f / static_cast<float>(Size);
    for (char c : text) {
        const Glyph& g = GlyphOf(c);
        // A glyph without pixels, such as the space, adds no quad but still moves x below.
        if (g.x1 > g.x0 && g.y1 > g.y0) {
            // At 24 pixels the scale is 0.5: a glyph with yoff -35 and 35 rows on baseline 100
            // gets its top at 117.5 and its bottom at 100.
            const float left = x + g.xoff * scale;
            const float top = baseline - g.yoff * scale;  // the bitmap counts y down from the baseline
            const float right = left + static_cast<float>(g.x1 - g.x0) * scale;
            const float bottom = top - static_cast<float>(g.y1 - g.y0) * scale;
            // Quads are appended and `out` is not cleared, so several texts can be gathered in one
            // vector.
            out.push_back(
                GlyphQuad{left, bottom, right, top, g.x0 * texel, g.y0 * texel, g.x1 * texel, g.y1 * texel});
        }
        x += g.xadvance * scale;
    }
}

}  // namespace volley::gl
