#pragma once
// The browser's page units and the canvas's pixels. The page measures in CSS pixels from the top left;
// the game draws and aims in the canvas's pixels from the bottom left (the camera's screen
// coordinates). The canvas has devicePixelRatio pixels per CSS pixel, so that it is sharp on phones.
// Pure arithmetic, so that it is the same in the browser and in the native tests.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/rect.h"

namespace volley::web {

struct CanvasMetrics {
    double cssWidth = 1.0;
    double cssHeight = 1.0;
    int pixelWidth = 1;
    int pixelHeight = 1;

    // The canvas's pixel size for an element of the given CSS size on a screen of the given ratio, with
    // at most `maxPixels` pixels in all: past that the ratio is lowered so that the canvas fits, but
    // never below one pixel per CSS pixel (or the screen's own ratio, where that is lower), so that a
    // large desktop window stays sharp.
    static CanvasMetrics For(double cssWidth, double cssHeight, double devicePixelRatio,
                             double maxPixels = std::numeric_limits<double>::infinity()) {
        double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
        CanvasMetrics metrics;
        metrics.cssWidth = std::max(1.0, cssWidth);
        metrics.cssHeight = std::max(1.0, cssHeight);
        const double area = metrics.cssWidth * metrics.cssHeight;
        if (maxPixels > 0.0 && area * ratio * ratio > maxPixels) {
            ratio = std::max(std::min(1.0, ratio), std::sqrt(maxPixels / area));
        }
        metrics.pixelWidth = std::max(1, static_cast<int>(std::lround(metrics.cssWidth * ratio)));
        metrics.pixelHeight = std::max(1, static_cast<int>(std::lround(metrics.cssHeight * ratio)));
        return metrics;
    }

    double scaleX() const { return pixelWidth / cssWidth; }
    double scaleY() const { return pixelHeight / cssHeight; }

    // A point given in CSS pixels from the canvas's top left corner.
    Vector2 ToPixels(double cssX, double cssY) const {
        return Vector2(static_cast<float>(cssX * scaleX()),
                       static_cast<float>(pixelHeight - cssY * scaleY()));
    }

    // The inverse of ToPixels (for pages and tests that aim at a point of the screen).
    void ToCss(const Vector2& pixels, double& cssX, double& cssY) const {
        cssX = pixels.x / scaleX();
        cssY = (pixelHeight - pixels.y) / scaleY();
    }
};

// The most pixels the canvas may have at each render quality level: drawing every device pixel of a
// phone (1170 x 2532 at ratio 3) costs the frame rate far more than it shows. Level 0, the default,
// allows 1.4 million (a 390 x 844 phone at ratio 2, or at 2.06 where it has 3), level 1 2.4 million
// (ratio 2.7 there), level 2 and above every device pixel.
inline double PixelBudget(int qualityLevel) {
    if (qualityLevel <= 0) {
        return 1.4e6;
    }
    if (qualityLevel == 1) {
        return 2.4e6;
    }
    return std::numeric_limits<double>::infinity();
}

// The browser's safe-area insets (CSS env(safe-area-inset-*)), in CSS pixels.
struct SafeAreaInsets {
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double left = 0.0;
};

// The part of the canvas that no notch or system bar covers, in canvas pixels from the bottom left.
// Insets that do not fit (negative, not numbers, or wider than the canvas together) are dropped, so the
// safe area is never empty.
inline Rect SafeAreaPixels(const CanvasMetrics& canvas, SafeAreaInsets insets) {
    const auto clean = [](double inset) { return std::isfinite(inset) && inset > 0.0 ? inset : 0.0; };
    insets = {clean(insets.top), clean(insets.right), clean(insets.bottom), clean(insets.left)};
    if (insets.left + insets.right >= canvas.cssWidth) {
        insets.left = insets.right = 0.0;
    }
    if (insets.top + insets.bottom >= canvas.cssHeight) {
        insets.top = insets.bottom = 0.0;
    }
    const auto px = [](double css, double scale) { return static_cast<float>(std::round(css * scale)); };
    Rect area;
    area.x = px(insets.left, canvas.scaleX());
    area.y = px(insets.bottom, canvas.scaleY());
    area.width = static_cast<float>(canvas.pixelWidth) - area.x - px(insets.right, canvas.scaleX());
    area.height = static_cast<float>(canvas.pixelHeight) - area.y - px(insets.top, canvas.scaleY());
    return area;
}

// The browser's vibration pattern alternates on and off, starting with on; the haptics facade's
// patterns alternate off and on, starting with off. A leading zero-length pulse turns one into the
// other. Negative lengths count as zero.
inline std::vector<double> BrowserVibrationPattern(const std::vector<long long>& offOnPattern) {
    std::vector<double> pattern;
    pattern.reserve(offOnPattern.size() + 1);
    pattern.push_back(0.0);
    for (long long milliseconds : offOnPattern) {
        pattern.push_back(static_cast<double>(std::max(0LL, milliseconds)));
    }
    return pattern;
}

}  // namespace volley::web
