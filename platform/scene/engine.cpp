#include "platform/scene/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/scene/time.h"
#include "platform/services/background_flush.h"
#include "platform/services/preferences.h"

namespace volley {
namespace {
// Keeps 100 steps in 2 s of 1/60 s frames despite float rounding of the frame time.
constexpr double StepTolerance = 1e-6;
}  // namespace

Engine::Engine(SceneBuilder builder) : _random(Random::SourceBeforeEngines()), _builder(std::move(builder)) {
    Activate(this);
}

Engine::~Engine() {
    // The scene's components are told of their end with their own engine active; then the thread goes
    // back to the engine it worked with before, which another engine's end never leaves destroyed.
    Engine* const before = t_active;
    Activate(this);
    if (_scene) {
        _scene->Unload();
        _scene.reset();
    }
    Activate(before == this ? nullptr : before);
}

std::unique_ptr<Scene> Engine::ReadScene() {
    std::unique_ptr<Scene> scene = _builder();
    VOLLEY_ASSERT(scene != nullptr, "the scene builder returned no scene");
    scene->AttachEngine(*this);
    scene->Validate();
    return scene;
}

void Engine::BeginScene(std::unique_ptr<Scene> scene) {
    for (const SceneHook& hook : _sceneHooks) {
        hook(*scene);
    }
    // Made current before Begin, so that code run by Begin already finds it through scene().
    _scene = std::move(scene);
    _scene->Begin();
}

void Engine::Start() {
    Activate(this);
    if (!_scene) {
        BeginScene(ReadScene());
    }
}

void Engine::Step(double realSeconds) {
    VOLLEY_ASSERT(_scene != nullptr, "Engine::Step before Engine::Start");
    Activate(this);
    if (_reloadRequested) {
        Reload();  // asked for between frames
    }
    _inFrame = true;
    ++_frames;
    using Clock = std::chrono::steady_clock;
    const auto frameStart = Clock::now();
    const float deltaTime = _clock.BeginFrame(realSeconds);
    Scene& scene = *_scene;
    scene.BeginFrame();
    scene.RunPendingStarts();
    _accumulator += deltaTime;
    const double step = GameClock::FixedStep;
    const auto physicsStart = Clock::now();
    while (_accumulator + StepTolerance >= step) {
        _accumulator -= step;
        ++_physicsSteps;
        _clock.EnterFixedStep();
        scene.RunPendingStarts();
        scene.RunFixedUpdate();
        scene.AfterFixedStep();
        _clock.LeaveFixedStep();
    }
    if (_accumulator < 0.0) {
        _accumulator = 0.0;
    }
    const auto physicsEnd = Clock::now();
    scene.RunPendingStarts();
    scene.RunUpdate();
    scene.RunRoutines();
    scene.RunLateUpdate();
    const auto drawStart = Clock::now();
    scene.EndFrame();
    PlayerPrefs::FlushIfDue(_clock.realtimeSinceStartup());
    _inFrame = false;
    // The drawing's share counts the preference flush after it too (nothing, in nearly every frame).
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    _timings.physicsSeconds = seconds(physicsEnd - physicsStart);
    _timings.drawSeconds = seconds(Clock::now() - drawStart);
    _timings.updateSeconds = seconds(drawStart - frameStart) - _timings.physicsSeconds;
    if (_reloadRequested) {
        Reload();
    }
}

void Engine::Run(double realSeconds, double frameTime) {
    const long long count = frameTime > 0.0 ? std::llround(realSeconds / frameTime) : 0;
    for (long long i = 0; i < count && !_quitRequested; ++i) {
        Step(frameTime);
    }
}

void Engine::RequestReload() {
    _reloadRequested = true;
}

void Engine::Reload() {
    // Cleared first, so a failed read is not retried every frame and a request made while the new
    // scene begins is kept.
    _reloadRequested = false;
    // The description is read and checked before the running scene is torn down: a file damaged while
    // the game runs leaves the current scene playing, with the fault in the log.
    std::unique_ptr<Scene> next;
    try {
        next = ReadScene();
    } catch (const std::exception& error) {
        Debug::LogError(std::string("The scene was not reloaded; the current one goes on: ") + error.what());
        return;
    }
    ++_reloads;
    if (_scene) {
        _scene->Unload();
        _scene.reset();
    }
    BeginScene(std::move(next));
}

void Engine::SetPaused(bool paused) {
    Activate(this);
    if (_scene) {
        _scene->SendApplicationPause(paused);
    }
    if (paused) {
        PlayerPrefs::TrySave();  // a disk that cannot take it must not end the game
    }
}

void Engine::Quit() {
    Activate(this);
    if (_scene) {
        _scene->SendApplicationQuit();
    }
    PlayerPrefs::TrySave();
    BackgroundFlush::WaitForPendingWrites();  // the last saves are on the disk when the game has quit
    PlayerPrefs::TellFinishedWrites();        // and a write that failed there is told
    if (_scene) {
        _scene->Unload();
        _scene.reset();
    }
}

namespace SceneManager {
void LoadScene(int buildIndex) {
    VOLLEY_ASSERT(buildIndex == 0, "the build has one scene, index 0");
    Engine* engine = Engine::Active();
    VOLLEY_ASSERT(engine != nullptr, "no engine runs a scene");
    engine->RequestReload();
}
}  // namespace SceneManager

}  // namespace volley
