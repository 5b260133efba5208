/*
 * Maps one SDL event at a time to at most one PlayIntent. Keys and buttons need no state; the left
 * stick does, since SDL reports its axes in separate events, so each joystick's last position is
 * kept under its instance id. Device events yield no intent but maintain the table of open
 * controllers, which must be open for SDL to send their button and axis events.
 */
#include "platform/desktop/sdl_play_controls.h"

#include <cmath>

namespace volley {

// SDL counts opens per controller, so this gives back only the opens made here; another holder of
// the same controller keeps its own.
SdlPlayControls::~SdlPlayControls() {
    for (auto& [id, controller] : _controllers) {
        SDL_GameControllerClose(controller);
    }
}

std::optional<PlayIntent> SdlPlayControls::FromKey(const SDL_KeyboardEvent& key) const {
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    using K = PlayIntent::Kind;
    switch (key.keysym.sym) {
        case SDLK_LEFT:
            return PlayIntent{K::Left, shift};
        case SDLK_RIGHT:
            return PlayIntent{K::Right, shift};
        case SDLK_UP:
            return PlayIntent{K::Up, shift};
        case SDLK_DOWN:
            return PlayIntent{K::Down, shift};
        case SDLK_TAB:
            // Shift picks the kind here and is not passed on as the fine flag.
            return PlayIntent{shift ? K::Previous : K::Next};
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Confirm, Back and ToggleDebug act once per press: a held key's repeats are dropped,
            // while the arrows and Tab let them through.
            return key.repeat != 0 ? std::nullopt : std::optional(PlayIntent{K::Confirm});
        case SDLK_BACKSPACE:
            return key.repeat != 0 ? std::nullopt : std::optional(PlayIntent{K::Back});
        case SDLK_F3:
            return key.repeat != 0 ? std::nullopt : std::optional(PlayIntent{K::ToggleDebug});
        default:
            return std::nullopt;
    }
}

std::optional<PlayIntent> SdlPlayControls::FromButton(Uint8 button) const {
    using K = PlayIntent::Kind;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PlayIntent{K::Confirm};
        case SDL_CONTROLLER_BUTTON_B:
            return PlayIntent{K::Back};
        case SDL_CONTROLLER_BUTTON_START:
            return PlayIntent{K::Pause};
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PlayIntent{K::Left};
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PlayIntent{K::Right};
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PlayIntent{K::Up};
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PlayIntent{K::Down};
        default:
            return std::nullopt;
    }
}

std::optional<PlayIntent> SdlPlayControls::FromStick(SDL_JoystickID which, Uint8 axis, Sint16 value) {
    Stick& stick = _sticks[which];
    // The axis runs from -32768 to 32767, so full negative would land just below -1 without the
    // clamp.
    const float v = std::fmax(-1.0f, static_cast<float>(value) / 32767.0f);
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stick.x = v;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stick.y = -v;  // SDL's y grows downwards; forward is up
    } else {
        return std::nullopt;
    }
    // Measured on both axes together: x = 0.3 and y = 0.2 give about 0.36, which is out at 0.35
    // though neither axis alone would be.
    const bool out = std::hypot(stick.x, stick.y) >= DeadZone;
    const bool was = stick.out;
    stick.out = out;
    if (out) {
        return PlayIntent{PlayIntent::Kind::Aim, false, Vector2(stick.x, stick.y)};
    }
    // Coming back inside yields one AimReleased; further movement inside yields nothing.
    return was ? std::optional(PlayIntent{PlayIntent::Kind::AimReleased}) : std::nullopt;
}

std::optional<PlayIntent> SdlPlayControls::Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            return FromKey(event.key);
        case SDL_CONTROLLERBUTTONDOWN:
            return FromButton(event.cbutton.button);
        case SDL_CONTROLLERAXISMOTION:
            return FromStick(event.caxis.which, event.caxis.axis, event.caxis.value);
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                // `which` is a device index in this event but an instance id in the others, so the
                // map is keyed by the instance id.
                _controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
            }
            return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = _controllers.find(event.cdevice.which); it != _controllers.end()) {
                SDL_GameControllerClose(it->second);
                _controllers.erase(it);
            }
            _sticks.erase(event.cdevice.which);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace volley
