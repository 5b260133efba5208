#pragma once
// A raw pointer event as a back end reports it (a window's mouse and touch events, or a script).
#include "platform/core/math.h"

namespace volley {

enum class InputEventType {
    PointerMove,  // the mouse pointer moved
    MouseDown,    // id: the button (0 left, 1 right, 2 middle)
    MouseUp,
    TouchDown,  // id: the finger
    TouchMove,
    TouchUp,
    TouchCancel,
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vector2 position{0.0f};  // screen pixels, origin at the bottom left
    int id = 0;
};

}  // namespace volley
