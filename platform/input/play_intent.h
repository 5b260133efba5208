#pragma once
// What a key or a controller button asks of the game, before the game decides what it means there:
// in play the arrows turn the aim, Confirm launches and Back recalls the volley; on a panel the arrows
// and Next / Previous move the focus and Confirm presses the focused control. A back end (the window's
// keys and controllers) makes them; the game's pointer play carries them out.
#include "platform/core/math.h"

namespace volley {

struct PlayIntent {
    enum class Kind {
        Left,  // fine: a small step (Shift)
        Right,
        Up,
        Down,
        Next,         // Tab
        Previous,     // Shift+Tab
        Confirm,      // Space, Enter, controller A
        Back,         // Backspace, controller B
        Pause,        // controller Start (Esc stays the window's own)
        Aim,          // a controller stick held out: `direction`, x to the right, y forward (up the screen)
        AimReleased,  // the stick is back in its dead zone
        ToggleDebug,  // F3
    };
    Kind kind = Kind::Confirm;
    bool fine = false;
    Vector2 direction{0.0f};
};

}  // namespace volley
