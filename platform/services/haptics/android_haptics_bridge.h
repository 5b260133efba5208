#pragma once
// The Android vibrator as reached through the platform's bridge to the operating system's objects.
// This build has no such bridge, so the device records, as text, each call the bridge would make, in
// order; tests check the mapping of requests to calls against it:
//   ObtainHandles  "playerClass.currentActivity", "currentActivity.getSystemService(vibrator)",
//                  "currentActivity.getApplicationContext()", and from API level 26
//                  "findClass(android.os.VibrationEffect)"
//   Vibrate(15)    API level 26 and above: "VibrationEffect.createOneShot(15, -1)" (-1: the default
//                  amplitude), "vibrator.vibrate(effect)"; below 26: "vibrator.vibrate(15)"
//   pattern        "VibrationEffect.createWaveform([0, 50], -1)", "vibrator.vibrate(effect)"; below 26
//                  "vibrator.vibrate([0, 50], -1)"
//   Cancel         "vibrator.cancel()"
//   HasVibrator    "Context.VIBRATOR_SERVICE", "context.getSystemService(vibrator)",
//                  "vibrator.hasVibrator()"
//   VibrateDefault "host.defaultVibrate()"
// The API level is parsed from the operating-system description at each request (ParseApiLevel).
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/haptics/haptics_device.h"

namespace volley {

// The number after "API-" in an operating-system description such as
// "Android OS 8.0.0 / API-26 (OPR6.170623.013/4283548)"; 0 when the marker is missing or no digit
// follows it. Every digit that follows counts, so that a three-digit level is read whole.
int ParseApiLevel(std::string_view operatingSystem);

class AndroidHapticsBridge : public IHapticsDevice {
  public:
    explicit AndroidHapticsBridge(std::string operatingSystem, bool hasVibrator = true)
        : _operatingSystem(std::move(operatingSystem)), _hasVibrator(hasVibrator) {}

    bool IsMobile() const override { return true; }
    int ApiLevel() const override { return ParseApiLevel(_operatingSystem); }
    void ObtainHandles() override;
    void Vibrate(long long milliseconds) override;
    void Vibrate(const std::vector<long long>& pattern, int repeat) override;
    void VibrateDefault() override;
    void Cancel() override;
    bool HasVibrator() override;

    void SetOperatingSystem(std::string operatingSystem) { _operatingSystem = std::move(operatingSystem); }
    const std::vector<std::string>& calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }

  private:
    std::string _operatingSystem;
    bool _hasVibrator;
    std::vector<std::string> _calls;
};

}  // namespace volley
