#pragma once
// Game time. One global time scale multiplies the frame time; frame time is the real frame time capped
// at maximumDeltaTime (1/3 s). Physics steps are fixed (0.02 s of scaled time) and driven by an
// accumulator, so time scale 2 runs twice as many steps per real second and time scale 0 runs none.
// Inside a physics step deltaTime() is the fixed step. The engine owns the values; game code reads them
// and sets the time scale. Main thread only.
namespace volley::Time {

float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float maximumDeltaTime();
float timeScale();
void SetTimeScale(float scale);
// Scaled seconds since the scene engine started (double, so that long runs keep their precision).
double time();
// Unscaled seconds since the scene engine started.
double unscaledTime();
// Real seconds since the engine started, uncapped.
double realtimeSinceStartup();
long long frameCount();

}  // namespace volley::Time

namespace volley::TimeControl {

// Called by the engine only.
void Reset();
// Begins a frame of `realSeconds`; returns the scaled frame time.
float BeginFrame(double realSeconds);
void EnterFixedStep();
void LeaveFixedStep();

}  // namespace volley::TimeControl
