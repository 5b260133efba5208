#include "platform/render/screen.h"

#include <algorithm>

namespace volley::Screen {
namespace {

struct Display {
    int width = DefaultWidth;
    int height = DefaultHeight;
    Rect safeArea{0.0f, 0.0f, static_cast<float>(DefaultWidth), static_cast<float>(DefaultHeight)};
    float pixelsPerPoint = 1.0f;
};

Display& State() {
    static Display display;
    return display;
}

}  // namespace

int width() {
    return State().width;
}
int height() {
    return State().height;
}
Rect safeArea() {
    return State().safeArea;
}

float pixelsPerPoint() {
    return State().pixelsPerPoint;
}

void SetSize(int width, int height) {
    Display& display = State();
    display.width = std::max(1, width);
    display.height = std::max(1, height);
    display.safeArea =
        Rect{0.0f, 0.0f, static_cast<float>(display.width), static_cast<float>(display.height)};
}

void SetSafeArea(const Rect& area) {
    State().safeArea = area;
}

void SetPixelsPerPoint(float pixels) {
    if (pixels >= 0.125f && pixels <= 64.0f) {  // also false for NaN
        State().pixelsPerPoint = pixels;
    }
}

void Reset() {
    State() = Display{};
}

}  // namespace volley::Screen
