/*
 * Works out the size a window is drawn at from the context's limits: unchanged when both sides
 * fit, otherwise reduced by one factor for both.
 */
#include "platform/gl/drawing_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace volley::gl {

int GlLimits::maxWidth() const {
    return std::min({maxViewportWidth, maxRenderbufferSize, maxTextureSize});
}

int GlLimits::maxHeight() const {
    return std::min({maxViewportHeight, maxRenderbufferSize, maxTextureSize});
}

DrawingSize FitDrawing(int width, int height, const GlLimits& limits) {
    const int maxWidth = std::max(1, limits.maxWidth());
    const int maxHeight = std::max(1, limits.maxHeight());
    DrawingSize size;
    size.width = std::clamp(width, 1, maxWidth);
    size.height = std::clamp(height, 1, maxHeight);
    if (width < 1 || height < 1 || limits.maxWidth() < 1 || limits.maxHeight() < 1) {
        return size;
    }
    // Compared by area in 64 bits, since the product of two large sides overflows an int. With
    // limits of 4000 by 4000, an 8000 by 1000 window is drawable: the scale is 0.5 and the size
    // 4000 by 500.
    size.drawable =
        static_cast<std::int64_t>(width) * height <= static_cast<std::int64_t>(maxWidth) * maxHeight;
    if (width <= maxWidth && height <= maxHeight) {
        return size;
    }
    // The window's shape, as large as fits: the picture is stretched evenly, never distorted.
    const double scale =
        std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
    // Rounding down stays within the limits; the clamp keeps a very thin side at one pixel.
    size.width = std::clamp(static_cast<int>(std::floor(width * scale)), 1, maxWidth);
    size.height = std::clamp(static_cast<int>(std::floor(height * scale)), 1, maxHeight);
    size.scaled = true;
    return size;
}

}  // namespace volley::gl
