#pragma once
// A rectangle in screen pixels, origin at the bottom left, y up (the camera's screen coordinates).
#include "platform/core/math.h"

namespace volley {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so that a press on the border of two widgets lands on one of them.
    bool Contains(const Vector2& point) const {
        return point.x >= x && point.x <= xMax() && point.y >= y && point.y <= yMax();
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace volley
