/*
 * Checks static vibration requests before handing them to the device that Haptics::Device()
 * returns at that moment. The Vibrate overloads pass through Usable, while Cancel and HasVibrator
 * test only whether the device is mobile. The named pulses are fixed arguments to those overloads,
 * so they obey the same switch.
 */
#include "platform/services/haptics/vibration.h"

#include "platform/services/haptics/haptics.h"

namespace volley {

void Vibration::Init() {
    if (_initialized) {
        return;
    }
    IHapticsDevice& device = Haptics::Device();
    if (device.IsMobile()) {
        device.ObtainHandles();
    }
    // Set for a device that is not mobile too, so later calls return early until ResetForTests
    // clears it.
    _initialized = true;
}

int Vibration::AndroidVersion() {
    return Haptics::Device().ApiLevel();
}

bool Vibration::Usable() {
    if (!_vibroEnabled || !Haptics::Device().IsMobile()) {
        return false;
    }
    // Reached only after both checks, so a request made while switched off obtains no handles.
    Init();
    return true;
}

void Vibration::Vibrate(long long milliseconds) {
    if (Usable()) {
        Haptics::Device().Vibrate(milliseconds);
    }
}

void Vibration::Vibrate(const std::vector<long long>& pattern, int repeat) {
    if (Usable()) {
        Haptics::Device().Vibrate(pattern, repeat);
    }
}

void Vibration::Vibrate() {
    if (Usable()) {
        Haptics::Device().VibrateDefault();
    }
}

void Vibration::VibratePop() {
    Vibrate(50);
}

void Vibration::VibratePeek() {
    Vibrate(100);
}

void Vibration::VibrateNope() {
    Vibrate({0, 50, 50, 50}, -1);
}

void Vibration::Cancel() {
    if (Haptics::Device().IsMobile()) {
        Init();
        Haptics::Device().Cancel();
    }
}

bool Vibration::HasVibrator() {
    if (!Haptics::Device().IsMobile()) {
        return false;
    }
    Init();
    return Haptics::Device().HasVibrator();
}

void Vibration::ResetForTests() {
    _initialized = false;
    _vibroEnabled = true;
}

}  // namespace volley
