#include "platform/render/screen.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace volley {

void Display::SetSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _safeArea = Rect{0.0f, 0.0f, static_cast<float>(_width), static_cast<float>(_height)};
}

void Display::SetPixelsPerPoint(float pixels) {
    if (pixels >= 0.125f && pixels <= 64.0f) {  // also false for NaN
        _pixelsPerPoint = pixels;
    }
}

const Display& Display::Headless() {
    static const Display headless;  // never changes
    return headless;
}

namespace {

// What the engine keeps: a display that starts as this thread's display without an engine.
struct EngineDisplay {
    EngineDisplay();
    Display display;
};

// The display of this thread's front end while it has no engine, which new engines start with.
thread_local Display t_beforeEngines;

EngineDisplay::EngineDisplay() : display(t_beforeEngines) {}

Display& Used() {
    Engine* engine = Engine::Active();
    return engine != nullptr ? Screen::Of(*engine) : t_beforeEngines;
}

}  // namespace

namespace Screen {

Display& Of(Engine& engine) {
    return engine.Part<EngineDisplay>().display;
}

int width() {
    return Used().width();
}
int height() {
    return Used().height();
}
Rect safeArea() {
    return Used().safeArea();
}
float pixelsPerPoint() {
    return Used().pixelsPerPoint();
}

void SetSize(int width, int height) {
    Used().SetSize(width, height);
}

void SetSafeArea(const Rect& area) {
    Used().SetSafeArea(area);
}

void SetPixelsPerPoint(float pixels) {
    Used().SetPixelsPerPoint(pixels);
}

void Reset() {
    Used() = Display{};
}

}  // namespace Screen
}  // namespace volley
