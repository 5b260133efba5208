#pragma once
// The display: its size in pixels, the safe area that no notch, rounded corner or system bar covers, and
// how many of its pixels make one point (a CSS pixel in the browser, a window unit on the desktop), the
// unit in which touch targets have a least size. Each engine has its own (Screen::Of); the window, the page
// or a test sets it. The free functions read and set the display of the engine this thread works with
// (Engine::Active).
//
// A front end is made before its engine (the window opens, the replay reads its recorded screen, --size
// is applied), so without an engine the free functions read and set the display this thread's next
// engines start with; it is a portrait phone of 1080 x 2340 with a full safe area and one pixel per
// point, as headless runs keep it, until a front end sets another. An engine takes it when its display is
// first used (its scene's start, or a front end setting it), and the two go their own ways from then on. Main
// thread only.
#include "platform/core/rect.h"

namespace volley {

class Engine;

class Display {
  public:
    static constexpr int DefaultWidth = 1080;
    static constexpr int DefaultHeight = 2340;

    int width() const { return _width; }
    int height() const { return _height; }
    Rect safeArea() const { return _safeArea; }
    float pixelsPerPoint() const { return _pixelsPerPoint; }

    // Sets the size; the safe area becomes the whole screen. Sizes below 1 pixel are raised to 1.
    void SetSize(int width, int height);
    // The safe area as the platform reports it, in pixels from the bottom left.
    void SetSafeArea(const Rect& area) { _safeArea = area; }
    // Pixels per point (the browser's devicePixelRatio as the canvas draws it); values outside 1/8..64 or
    // not numbers keep the old value.
    void SetPixelsPerPoint(float pixels);

    // The headless display, which never changes.
    static const Display& Headless();

  private:
    int _width = DefaultWidth;
    int _height = DefaultHeight;
    Rect _safeArea{0.0f, 0.0f, static_cast<float>(DefaultWidth), static_cast<float>(DefaultHeight)};
    float _pixelsPerPoint = 1.0f;
};

namespace Screen {

inline constexpr int DefaultWidth = Display::DefaultWidth;
inline constexpr int DefaultHeight = Display::DefaultHeight;

// The display of `engine`.
Display& Of(Engine& engine);

int width();
int height();
Rect safeArea();
float pixelsPerPoint();

void SetSize(int width, int height);
void SetSafeArea(const Rect& area);
void SetPixelsPerPoint(float pixels);
// Back to the headless display (without an engine, the one the next engines start with).
void Reset();

}  // namespace Screen
}  // namespace volley
