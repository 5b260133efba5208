#pragma once
// The browser's vibration call (navigator.vibrate) as the haptics device: present on most phones'
// browsers and absent on others (desktop browsers, iOS), where the device is not mobile and every
// request does nothing, as on the desktop. Browsers repeat no pattern: a pattern plays once whatever
// its repeat index. Main thread only.
#include "platform/services/haptics/haptics_device.h"

namespace volley::web {

class WebHapticsDevice : public IHapticsDevice {
  public:
    // The length of the browser's stand-in for the platform's own default vibration.
    static constexpr long long DefaultMilliseconds = 400;

    WebHapticsDevice();

    bool IsMobile() const override { return _hasVibrate; }
    int ApiLevel() const override { return 0; }
    void ObtainHandles() override {}
    void Vibrate(long long milliseconds) override;
    void Vibrate(const std::vector<long long>& pattern, int repeat) override;
    void VibrateDefault() override { Vibrate(DefaultMilliseconds); }
    void Cancel() override;
    bool HasVibrator() override { return _hasVibrate; }

  private:
    bool _hasVibrate = false;
};

}  // namespace volley::web
