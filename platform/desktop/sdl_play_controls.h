#pragma once
// The window's keys and game controllers as play intents (play_intent.h):
//   keys        Left / Right (Shift: fine), Up / Down, Tab (Shift+Tab: Previous), Space / Enter / keypad
//               Enter: Confirm, Backspace: Back, F3: ToggleDebug. Held keys repeat (the system's key
//               repeat), so holding Left keeps turning.
//   controller  left stick: Aim while it is out of its dead zone, AimReleased when it comes back; A:
//               Confirm, B: Back, Start: Pause; the d-pad: Left / Right / Up / Down.
// Controllers are opened as they are plugged in (SDL_CONTROLLERDEVICEADDED) and closed when they go.
// Main thread only.
#include <SDL.h>

#include <optional>
#include <unordered_map>

#include "platform/input/play_intent.h"

namespace volley {

class SdlPlayControls {
  public:
    // How far the stick must lean (0 to 1) before it aims.
    static constexpr float DeadZone = 0.35f;

    SdlPlayControls() = default;
    ~SdlPlayControls();
    SdlPlayControls(const SdlPlayControls&) = delete;
    SdlPlayControls& operator=(const SdlPlayControls&) = delete;

    // The intent of one event, if it has one.
    std::optional<PlayIntent> Translate(const SDL_Event& event);

  private:
    std::optional<PlayIntent> FromKey(const SDL_KeyboardEvent& key) const;
    std::optional<PlayIntent> FromButton(Uint8 button) const;
    std::optional<PlayIntent> FromStick(SDL_JoystickID which, Uint8 axis, Sint16 value);

    struct Stick {
        float x = 0.0f, y = 0.0f;
        bool out = false;
    };
    std::unordered_map<SDL_JoystickID, Stick> _sticks;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> _controllers;
};

}  // namespace volley
