/*
 * Keeps at most one rumble-capable controller open, sending pulses straight to it and patterns
 * through the shared SdlRumblePattern player. Refresh chooses the controller at start and on
 * hot-plug events; Release lets it go. The player's timer thread uses the same controller pointer,
 * so the pattern is stopped before a pulse, a cancel or a close.
 */
#include "platform/desktop/sdl_rumble_device.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/desktop/sdl_rumble_pattern.h"

namespace volley {

SdlRumbleDevice::SdlRumbleDevice() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER) != 0) {
        Debug::LogWarning(std::string("Controller rumble is unavailable: ") + SDL_GetError());
        return;
    }
    _started = true;
    Refresh();
}

// The controller is closed while the subsystem is still up, and the subsystem is quit only if the
// constructor started it.
SdlRumbleDevice::~SdlRumbleDevice() {
    Release();
    if (_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER);
    }
}

bool SdlRumbleDevice::HasRumble() const {
    return _controller != nullptr && SDL_GameControllerGetAttached(_controller) == SDL_TRUE &&
           SDL_GameControllerHasRumble(_controller) == SDL_TRUE;
}

void SdlRumbleDevice::Vibrate(long long milliseconds) {
    if (!HasRumble() || milliseconds <= 0) {
        return;
    }
    // Otherwise the pattern's next step would cut into the pulse.
    SdlRumblePattern::Instance().Stop();
    const auto duration =
        static_cast<Uint32>(std::min<long long>(milliseconds, std::numeric_limits<Uint32>::max()));
    SDL_GameControllerRumble(_controller, Strength, Strength, duration);
}

void SdlRumbleDevice::Vibrate(const std::vector<long long>& pattern, int repeat) {
    if (HasRumble()) {
        SdlRumblePattern::Instance().Play(_controller, Strength, pattern, repeat);
    }
}

void SdlRumbleDevice::Cancel() {
    // Stopped first, or a timer step could start the motors again after the zero-strength rumble.
    SdlRumblePattern::Instance().Stop();
    if (HasRumble()) {
        SDL_GameControllerRumble(_controller, 0, 0, 0);
    }
}

// The index is not needed: Refresh scans the devices itself, and only when no attached controller
// is in use.
void SdlRumbleDevice::OnControllerAdded(int /*deviceIndex*/) {
    Refresh();
}

void SdlRumbleDevice::OnControllerRemoved(SDL_JoystickID instance) {
    // Instance ids are compared because device indices shift as controllers come and go.
    if (_controller != nullptr &&
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller)) == instance) {
        Release();
    }
    Refresh();
}

void SdlRumbleDevice::Refresh() {
    if (!_started) {
        return;
    }
    if (_controller != nullptr && SDL_GameControllerGetAttached(_controller) != SDL_TRUE) {
        Release();
    }
    if (_controller != nullptr) {
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i) != SDL_TRUE) {
            continue;
        }
        SDL_GameController* candidate = SDL_GameControllerOpen(i);
        if (candidate == nullptr) {
            continue;
        }
        // The chosen one stays open until Release; candidates without rumble are closed again.
        if (SDL_GameControllerHasRumble(candidate) == SDL_TRUE) {
            _controller = candidate;
            return;
        }
        SDL_GameControllerClose(candidate);
    }
}

void SdlRumbleDevice::Release() {
    if (_controller != nullptr) {
        SdlRumblePattern::Instance().Stop();
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
}

}  // namespace volley
