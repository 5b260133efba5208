#pragma once
// The display: its size in pixels and the safe area that no notch, rounded corner or system bar covers.
// The window (or a test) sets them; headless runs keep a portrait phone of 1080 x 2340 with a full safe
// area. Main thread only.
#include "platform/core/rect.h"

namespace volley::Screen {

inline constexpr int DefaultWidth = 1080;
inline constexpr int DefaultHeight = 2340;

int width();
int height();
Rect safeArea();

// Sets the size; the safe area becomes the whole screen. Sizes below 1 pixel are raised to 1.
void SetSize(int width, int height);
// The safe area as the platform reports it, in pixels from the bottom left.
void SetSafeArea(const Rect& area);
// Back to the headless default.
void Reset();

}  // namespace volley::Screen
