/*
 * Keeps the feedback counters as a part of the engine and sends haptic pulses through one function
 * that counts them first.
 */
#include "game/fx/fx_stats.h"

#include "platform/core/assert.h"
#include "platform/scene/engine.h"
#include "platform/services/haptics/vibration.h"

namespace volley {

FxStats& FxStats::Of(Engine& engine) {
    return engine.Part<FxStats>();
}

FxStats& FxStats::Instance() {
    Engine* engine = Engine::Active();
    VOLLEY_ASSERT(engine != nullptr, "FxStats with no engine");
    return Of(*engine);
}

void FxStats::Reset() {
    if (Engine* engine = Engine::Active()) {
        Of(*engine) = FxStats{};
    }
}

void RequestPulse(long long milliseconds) {
    FxStats& stats = FxStats::Instance();
    // Pulses of 2 and 25 ms add 2 to pulses and 27 to pulseMilliseconds.
    ++stats.pulses;
    stats.pulseMilliseconds += milliseconds;
    Vibration::Vibrate(milliseconds);
}

}  // namespace volley
