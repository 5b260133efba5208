/*
 * Advances a clock by one frame and passes scale changes to the active engine's clock, where they
 * alter frame time from the next BeginFrame.
 */
#include "platform/scene/time.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace volley {

float GameClock::BeginFrame(double realSeconds) {
    const double real = std::max(0.0, realSeconds);
    // A 2 s stall at scale 0.5 adds 1/3 s to _unscaledTime, 1/6 s to _time, but 2 s to _realtime.
    const float capped = static_cast<float>(std::min(real, static_cast<double>(MaximumDeltaTime)));
    _unscaledDeltaTime = capped;
    _deltaTime = capped * _timeScale;
    _time += static_cast<double>(capped) * _timeScale;
    _unscaledTime += capped;
    _realtime += real;
    ++_frameCount;
    return _deltaTime;
}

namespace Time {

void SetTimeScale(float scale) {
    if (Engine* engine = Engine::Active()) {
        engine->clock().SetTimeScale(scale);
    }
}

}  // namespace Time
}  // namespace volley
