#include "platform/scene/time.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace volley {

float GameClock::BeginFrame(double realSeconds) {
    const double real = std::max(0.0, realSeconds);
    const float capped = static_cast<float>(std::min(real, static_cast<double>(MaximumDeltaTime)));
    _unscaledDeltaTime = capped;
    _deltaTime = capped * _timeScale;
    _time += static_cast<double>(capped) * _timeScale;
    _unscaledTime += capped;
    _realtime += real;
    ++_frameCount;
    return _deltaTime;
}

const GameClock& GameClock::Stopped() {
    static const GameClock stopped;  // never changes
    return stopped;
}

namespace {

const GameClock& ActiveClock() {
    const Engine* engine = Engine::Active();
    return engine != nullptr ? engine->clock() : GameClock::Stopped();
}

}  // namespace

namespace Time {

float deltaTime() {
    return ActiveClock().deltaTime();
}
float unscaledDeltaTime() {
    return ActiveClock().unscaledDeltaTime();
}
float timeScale() {
    return ActiveClock().timeScale();
}
void SetTimeScale(float scale) {
    if (Engine* engine = Engine::Active()) {
        engine->clock().SetTimeScale(scale);
    }
}
double time() {
    return ActiveClock().time();
}
double unscaledTime() {
    return ActiveClock().unscaledTime();
}
double realtimeSinceStartup() {
    return ActiveClock().realtimeSinceStartup();
}
long long frameCount() {
    return ActiveClock().frameCount();
}

}  // namespace Time
}  // namespace volley
