#pragma once
// Counters of the feedback the game asked for, for run reports: sounds of the effects director per
// kind and the haptic pulses requested (also those that vibration being off or a desktop device then
// drops). Each engine counts its own, outside the scene: they survive scene reloads. Instance() and
// Reset() are those of the engine this thread works with (Engine::Active). Main thread only.
namespace volley {

class Engine;

struct FxStats {
    long long hitSounds = 0;
    long long destroySounds = 0;
    long long pickupSounds = 0;
    long long bombSounds = 0;
    long long pulses = 0;
    long long pulseMilliseconds = 0;

    static FxStats& Of(Engine& engine);
    // A programming error without an engine.
    static FxStats& Instance();
    // Nothing to do without an engine: a new one counts from 0.
    static void Reset();
};

// Counts a pulse of `milliseconds` and asks the haptics facade for it.
void RequestPulse(long long milliseconds);

}  // namespace volley
