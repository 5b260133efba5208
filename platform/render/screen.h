#pragma once
// The display: its size in pixels, the safe area that no notch, rounded corner or system bar covers, and
// how many of its pixels make one point (a CSS pixel in the browser, a window unit on the desktop), the
// unit in which touch targets have a least size. The window (or a test) sets them; headless runs keep a
// portrait phone of 1080 x 2340 with a full safe area and one pixel per point. Main thread only.
#include "platform/core/rect.h"

namespace volley::Screen {

inline constexpr int DefaultWidth = 1080;
inline constexpr int DefaultHeight = 2340;

int width();
int height();
Rect safeArea();
float pixelsPerPoint();

// Sets the size; the safe area becomes the whole screen. Sizes below 1 pixel are raised to 1.
void SetSize(int width, int height);
// The safe area as the platform reports it, in pixels from the bottom left.
void SetSafeArea(const Rect& area);
// Pixels per point (the browser's devicePixelRatio as the canvas draws it); values outside 1/8..64 or not
// numbers keep the old value.
void SetPixelsPerPoint(float pixels);
// Back to the headless default.
void Reset();

}  // namespace volley::Screen
