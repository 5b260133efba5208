#pragma once
// Game time. One time scale per engine multiplies the frame time; frame time is the real frame time capped
// at maximumDeltaTime (1/3 s). Physics steps are fixed (0.02 s of scaled time) and driven by an
// accumulator, so time scale 2 runs twice as many steps per real second and time scale 0 runs none.
// Inside a physics step deltaTime() is the fixed step.
//
// Each engine owns its clock (Engine::clock()); a scene reaches it through its engine, so two engines in
// one process keep their own time. The free functions below read the clock of the engine this thread
// works with (Engine::Active(), the one whose frame is running); with none they read a clock that never
// started (all zero, time scale 1). Main thread of that engine only.
namespace volley {

class GameClock {
  public:
    static constexpr float FixedStep = 0.02f;
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

    float deltaTime() const { return _inFixedStep ? FixedStep : _deltaTime; }
    float unscaledDeltaTime() const { return _inFixedStep ? FixedStep : _unscaledDeltaTime; }
    float timeScale() const { return _timeScale; }
    // Negative scales count as 0.
    void SetTimeScale(float scale) { _timeScale = scale > 0.0f ? scale : 0.0f; }
    // Scaled seconds since the engine started (double, so that long runs keep their precision).
    double time() const { return _time; }
    // Unscaled seconds since the engine started.
    double unscaledTime() const { return _unscaledTime; }
    // Real seconds since the engine started, uncapped.
    double realtimeSinceStartup() const { return _realtime; }
    long long frameCount() const { return _frameCount; }

    // Called by the engine only. Begins a frame of `realSeconds`; returns the scaled frame time.
    float BeginFrame(double realSeconds);
    void EnterFixedStep() { _inFixedStep = true; }
    void LeaveFixedStep() { _inFixedStep = false; }

    // A clock that never started, for a scene without an engine.
    static const GameClock& Stopped();

  private:
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _timeScale = 1.0f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _realtime = 0.0;
    long long _frameCount = 0;
    bool _inFixedStep = false;
};

namespace time_detail {
inline constexpr GameClock StoppedClock{};
// The clock of the engine this thread works with, which that engine keeps here beside Engine::Active():
// game code asks for the frame time in every per-frame callback, and this read needs no call.
inline thread_local const GameClock* activeClock = &StoppedClock;
}  // namespace time_detail

inline const GameClock& GameClock::Stopped() {
    return time_detail::StoppedClock;
}

}  // namespace volley

namespace volley::Time {

inline float deltaTime() {
    return time_detail::activeClock->deltaTime();
}
inline float unscaledDeltaTime() {
    return time_detail::activeClock->unscaledDeltaTime();
}
inline float fixedDeltaTime() {
    return GameClock::FixedStep;
}
inline float maximumDeltaTime() {
    return GameClock::MaximumDeltaTime;
}
inline float timeScale() {
    return time_detail::activeClock->timeScale();
}
// On the clock of the engine this thread works with; without one there is no clock to change.
void SetTimeScale(float scale);
inline double time() {
    return time_detail::activeClock->time();
}
inline double unscaledTime() {
    return time_detail::activeClock->unscaledTime();
}
inline double realtimeSinceStartup() {
    return time_detail::activeClock->realtimeSinceStartup();
}
inline long long frameCount() {
    return time_detail::activeClock->frameCount();
}

}  // namespace volley::Time
