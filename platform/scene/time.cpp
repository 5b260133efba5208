/*
 * Keeps the game clock in one function-local record that the getters read and TimeControl changes.
 * BeginFrame updates the deltas, totals and frame count together; between EnterFixedStep and
 * LeaveFixedStep both delta getters return the fixed step, while the totals stay put.
 */
#include "platform/scene/time.h"

#include <algorithm>

namespace volley {
namespace {

struct Clock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    long long frameCount = 0;
    bool inFixedStep = false;
};

Clock& State() {
    static Clock clock;
    return clock;
}

constexpr float FixedStep = 0.02f;
constexpr float MaximumDeltaTime = 1.0f / 3.0f;

}  // namespace

namespace Time {

float deltaTime() {
    return State().inFixedStep ? FixedStep : State().deltaTime;
}
float unscaledDeltaTime() {
    return State().inFixedStep ? FixedStep : State().unscaledDeltaTime;
}
float fixedDeltaTime() {
    return FixedStep;
}
float maximumDeltaTime() {
    return MaximumDeltaTime;
}
float timeScale() {
    return State().timeScale;
}
// Negative scales become 0, so scaled time cannot run backwards. A change made mid-frame reaches
// deltaTime() only at the next BeginFrame.
void SetTimeScale(float scale) {
    State().timeScale = std::max(0.0f, scale);
}
double time() {
    return State().time;
}
double unscaledTime() {
    return State().unscaledTime;
}
double realtimeSinceStartup() {
    return State().realtime;
}
long long frameCount() {
    return State().frameCount;
}

}  // namespace Time

namespace TimeControl {

void Reset() {
    State() = Clock{};
}

// Half a second at scale 2 is capped to 1/3: deltaTime and time take 0.667, unscaledTime takes
// 0.333, and realtime takes the full 0.5.
float BeginFrame(double realSeconds) {
    Clock& clock = State();
    const double real = std::max(0.0, realSeconds);
    const float capped = static_cast<float>(std::min(real, static_cast<double>(MaximumDeltaTime)));
    clock.unscaledDeltaTime = capped;
    clock.deltaTime = capped * clock.timeScale;
    clock.time += static_cast<double>(capped) * clock.timeScale;
    clock.unscaledTime += capped;
    clock.realtime += real;
    ++clock.frameCount;
    return clock.deltaTime;
}

void EnterFixedStep() {
    State().inFixedStep = true;
}
void LeaveFixedStep() {
    State().inFixedStep = false;
}

}  // namespace TimeControl
}  // namespace volley
