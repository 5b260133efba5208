#pragma once
// The device's vibration service, as the haptics facade (vibration.h) uses it. A device that is not
// mobile has no vibrator: every request does nothing and HasVibrator answers false. Main thread only.
#include <vector>

namespace volley {

class IHapticsDevice {
  public:
    virtual ~IHapticsDevice() = default;

    // Whether requests reach a vibrator at all (an Android device, or a desktop with a controller that
    // can rumble).
    virtual bool IsMobile() const = 0;
    // The operating system's API level, read afresh at each call; 0 when not Android.
    virtual int ApiLevel() const = 0;
    // Obtains the handles that requests need (the activity, the vibrator service, the context).
    virtual void ObtainHandles() = 0;
    // One pulse of `milliseconds` at the default strength.
    virtual void Vibrate(long long milliseconds) = 0;
    // Durations alternating off and on, starting with off; `repeat` is the index at which the pattern
    // restarts, -1 for none.
    virtual void Vibrate(const std::vector<long long>& pattern, int repeat) = 0;
    // The platform's own default vibration.
    virtual void VibrateDefault() = 0;
    virtual void Cancel() = 0;
    virtual bool HasVibrator() = 0;
};

// The desktop: no vibrator.
class DesktopHapticsDevice : public IHapticsDevice {
  public:
    bool IsMobile() const override { return false; }
    int ApiLevel() const override { return 0; }
    void ObtainHandles() override {}
    void Vibrate(long long /*milliseconds*/) override {}
    void Vibrate(const std::vector<long long>& /*pattern*/, int /*repeat*/) override {}
    void VibrateDefault() override {}
    void Cancel() override {}
    bool HasVibrator() override { return false; }
};

}  // namespace volley
