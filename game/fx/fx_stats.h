#pragma once
// Counters of the feedback the game asked for, for run reports: sounds of the effects director per
// kind and the haptic pulses requested (also those that vibration being off or a desktop device then
// drops). Static state outside the scene: it survives scene reloads. Main thread only.
namespace volley {

struct FxStats {
    long long hitSounds = 0;
    long long destroySounds = 0;
    long long pickupSounds = 0;
    long long bombSounds = 0;
    long long pulses = 0;
    long long pulseMilliseconds = 0;

    static FxStats& Instance();
    static void Reset() { Instance() = FxStats{}; }
};

// Counts a pulse of `milliseconds` and asks the haptics facade for it.
void RequestPulse(long long milliseconds);

}  // namespace volley
