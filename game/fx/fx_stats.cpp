/*
 * Keeps one process-wide set of counters, made at first use; RequestPulse counts each request
 * before passing it on.
 */
#include "game/fx/fx_stats.h"

#include "platform/services/haptics/vibration.h"

namespace volley {

FxStats& FxStats::Instance() {
    static FxStats stats;
    return stats;
}

void RequestPulse(long long milliseconds) {
    FxStats& stats = FxStats::Instance();
    ++stats.pulses;
    stats.pulseMilliseconds += milliseconds;
    Vibration::Vibrate(milliseconds);
}

}  // namespace volley
