#pragma once
// The haptics facade the game asks for pulses: a static layer over the installed haptics device
// (haptics.h). Requests do nothing when vibration is switched off (SetActivVibro(false)) or the
// device is not mobile; Cancel ignores the switch. Init obtains the device's handles once for the
// game's life; the effects director calls it when it is created. A request before Init runs Init
// first, so that an early pulse is not lost. The switch starts on; the settings panel sets the
// player's stored choice when it starts, this class stores nothing. Main thread only.
#include <vector>

namespace volley {

class Vibration {
  public:
    Vibration() = delete;

    static void Init();
    static bool initialized() { return _initialized; }
    static void SetActivVibro(bool state) { _vibroEnabled = state; }
    static bool vibroEnabled() { return _vibroEnabled; }
    // The device's API level; 0 when it is not Android.
    static int AndroidVersion();

    // Used by the game.
    static void Vibrate(long long milliseconds);
    static void Vibrate(const std::vector<long long>& pattern, int repeat);
    static void Vibrate();
    static void VibratePop();
    static void VibratePeek();
    // 0 ms off, 50 on, 50 off, 50 on, no repetition.
    static void VibrateNope();
    static void Cancel();
    static bool HasVibrator();

    // Back to the state of a fresh process (not initialised, switched on), for tests.
    static void ResetForTests();

  private:
    static bool Usable();

    static inline bool _initialized = false;
    static inline bool _vibroEnabled = true;
};

}  // namespace volley
