#pragma once
// The desktop's haptics device: the rumble of an SDL game controller. While a controller that can
// rumble is attached, the vibration facade's requests reach it (IsMobile and HasVibrator answer true):
// a pulse of n milliseconds is a rumble of n milliseconds at a fixed, middling strength, a pattern rumbles
// for each of its on-times in turn, Cancel stops it. Without such a controller every request does
// nothing, as on any desktop.
//
// The first attached controller that can rumble is used. The window's event pump tells the device about
// controllers that come and go (OnControllerAdded, OnControllerRemoved); Refresh looks again at what is
// attached. SDL ends a rumble whose time is up when it updates its controllers, which its event pump
// does: the window's pump each frame is what stops a pulse on time. Patterns are timed on SDL's timer
// thread; everything else is main thread only.
#include <SDL.h>

#include <vector>

#include "platform/services/haptics/haptics_device.h"

namespace volley {

class SdlRumbleDevice : public IHapticsDevice {
  public:
    // The strength of both motors, of 65535.
    static constexpr Uint16 Strength = 0xA000;
    // The length of the platform's own default vibration.
    static constexpr long long DefaultMilliseconds = 200;

    // Starts SDL's game-controller subsystem and opens the first controller that can rumble, if any.
    SdlRumbleDevice();
    ~SdlRumbleDevice() override;
    SdlRumbleDevice(const SdlRumbleDevice&) = delete;
    SdlRumbleDevice& operator=(const SdlRumbleDevice&) = delete;

    bool IsMobile() const override { return HasRumble(); }
    int ApiLevel() const override { return 0; }
    void ObtainHandles() override {}
    void Vibrate(long long milliseconds) override;
    void Vibrate(const std::vector<long long>& pattern, int repeat) override;
    void VibrateDefault() override { Vibrate(DefaultMilliseconds); }
    void Cancel() override;
    bool HasVibrator() override { return HasRumble(); }

    // SDL_CONTROLLERDEVICEADDED: takes the new controller when none is in use.
    void OnControllerAdded(int deviceIndex);
    // SDL_CONTROLLERDEVICEREMOVED: lets go of the controller in use when it is the one, and looks for
    // another.
    void OnControllerRemoved(SDL_JoystickID instance);
    // Lets go of a controller that is gone, and takes the first attached one that can rumble when none is
    // in use.
    void Refresh();
    SDL_GameController* controller() const { return _controller; }

  private:
    bool HasRumble() const;
    void Release();

    bool _started = false;
    SDL_GameController* _controller = nullptr;
};

}  // namespace volley
