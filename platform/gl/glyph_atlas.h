#pragma once
// Text for the renderer: the printable ASCII glyphs of one TrueType font baked into a single-channel
// bitmap with stb_truetype, and the layout of a line of text in screen pixels (y up) at any size. The
// bitmap is plain memory; the GL text pass uploads it as a texture. Characters outside the baked range
// are drawn as '?'.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace volley::gl {

// DejaVu Sans Bold of Debian's fonts-dejavu-core.
inline constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One glyph quad: screen rectangle (x0, y0 bottom-left to x1, y1 top-right) and atlas coordinates
// (u0, v0 for the top-left texel corner to u1, v1 for the bottom-right).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class GlyphAtlas {
  public:
    static constexpr int FirstChar = 32;
    static constexpr int CharCount = 95;
    static constexpr int Size = 512;             // the bitmap is Size x Size
    static constexpr float BakedPixels = 48.0f;  // the font's height in the bitmap

    // Reads and bakes the font; throws FontError naming the file and the package when it is missing or
    // not a font.
    explicit GlyphAtlas(const std::string& fontPath = DefaultFontPath);

    const std::vector<std::uint8_t>& bitmap() const { return _bitmap; }

    // The width in pixels of `text` drawn `pixels` high.
    float Measure(std::string_view text, float pixels) const;
    // The quads of `text` drawn `pixels` high with its baseline starting at (x, baseline).
    void Layout(std::string_view text, float pixels, float x, float baseline,
                std::vector<GlyphQuad>& out) const;
    // Above and below the baseline, in pixels, for a font drawn `pixels` high (descent is negative).
    float Ascent(float pixels) const { return _ascent * pixels / BakedPixels; }
    float Descent(float pixels) const { return _descent * pixels / BakedPixels; }

  private:
    struct Glyph {
        std::uint16_t x0, y0, x1, y1;
        float xoff, yoff, xadvance;
    };
    const Glyph& GlyphOf(char c) const;

    std::vector<std::uint8_t> _bitmap;
    std::array<Glyph, CharCount> _glyphs{};
    float _ascent = 0.0f;
    float _descent = 0.0f;
};

}  // namespace volley::gl
