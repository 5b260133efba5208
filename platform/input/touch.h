#pragma once
// One finger on the screen, as the input state reports it for the current frame.
#include "platform/core/math.h"

namespace volley {

enum class TouchPhase {
    Began,       // first frame of the touch
    Moved,       // the finger moved this frame
    Stationary,  // down and still
    Ended,       // lifted this frame; gone next frame
    Canceled,    // the system took the touch away this frame; gone next frame
};

struct Touch {
    int fingerId = 0;             // stable while the finger is down; not the list index
    Vector2 position{0.0f};       // screen pixels, origin at the bottom left
    Vector2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace volley
