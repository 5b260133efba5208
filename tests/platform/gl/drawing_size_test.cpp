// A window is drawn at its own size while the context can draw it, at the largest size of its shape
// that fits beyond that, and not at all once it has more pixels than the largest surface the context
// reports.
#include "platform/gl/drawing_size.h"

#include <gtest/gtest.h>

namespace volley::gl {
namespace {

// Mesa's llvmpipe: every limit 16,384.
constexpr GlLimits Llvmpipe{16384, 16384, 16384, 16384};

TEST(FitDrawing, KeepsTheWindowWithinWhatTheContextDraws) {
    struct Case {
        const char* what;
        int width, height;
        GlLimits limits;
        DrawingSize expected;
    };
    const Case cases[] = {
        {"a window that fits", 540, 960, Llvmpipe, {540, 960, false, true}},
        {"exactly the largest", 16384, 16384, Llvmpipe, {16384, 16384, false, true}},
        {"too wide: its shape, as wide as fits", 20000, 2000, Llvmpipe, {16384, 1638, true, true}},
        {"too tall", 4000, 32767, Llvmpipe, {2000, 16384, true, true}},
        {"one pixel too wide", 16385, 100, Llvmpipe, {16384, 99, true, true}},
        {"more pixels than any surface", 32767, 32767, Llvmpipe, {16384, 16384, true, false}},
        {"just over the pixels of the largest surface", 16385, 16384, Llvmpipe, {16384, 16383, true, false}},
        {"the smallest limit counts: viewport",
         3000,
         1000,
         {2048, 8192, 8192, 8192},
         {2048, 682, true, true}},
        {"the smallest limit counts: renderbuffer",
         500,
         2000,
         {8192, 8192, 1024, 8192},
         {256, 1024, true, true}},
        {"the smallest limit counts: texture", 5000, 100, {8192, 8192, 8192, 4096}, {4096, 81, true, true}},
        {"a long thin window", 32767, 1, Llvmpipe, {16384, 1, true, true}},
        {"no pixels", 0, 960, Llvmpipe, {1, 960, false, false}},
        {"a context that reports nothing", 540, 960, {0, 0, 0, 0}, {1, 1, false, false}},
    };
    for (const Case& c : cases) {
        const DrawingSize size = FitDrawing(c.width, c.height, c.limits);
        EXPECT_EQ(size.width, c.expected.width) << c.what;
        EXPECT_EQ(size.height, c.expected.height) << c.what;
        EXPECT_EQ(size.scaled, c.expected.scaled) << c.what;
        EXPECT_EQ(size.drawable, c.expected.drawable) << c.what;
        EXPECT_LE(size.width, std::max(1, c.limits.maxWidth())) << c.what;
        EXPECT_LE(size.height, std::max(1, c.limits.maxHeight())) << c.what;
    }
}

}  // namespace
}  // namespace volley::gl
