#pragma once
// The frame loop. The engine owns the current scene, builds it from its description, steps it frame by
// frame with a given real frame time (the headless driver and the window alike), reloads it on request
// and sends pause and quit.
//
// Frame order: input (scene services' BeginFrame); pending starts; physics steps (per-step callbacks,
// then collision detection with its callbacks), as many as the accumulator allows; per-frame callbacks;
// routines that are due; late callbacks; drawing (services' EndFrame); preference flush; a reload asked
// for during the frame.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/scene/type_slot.h"

namespace volley {

// What one engine keeps for itself beside its scene: its clock, its random source, and parts of its own
// that the layers above define (the screen, the quality settings, the game's counters). Nothing of one engine
// is seen by another, so two engines can live in one process (a test, a tool that plays two games).
//
// The engine this thread works with (Active) is the one it made, started, stepped, paused or quit last,
// while that engine lives: during an engine's frame it is that engine. The free functions of the layers
// above (Time::, Screen::, Input::, Physics::) read it; a scene and its components reach their own engine
// through Scene::engine().

// Where the real time of the latest frame went, for a debug overlay: the physics steps, the rest of the
// update (input, starts, frame callbacks, routines, late callbacks) and the drawing (services' EndFrame).
struct FrameTimings {
    double physicsSeconds = 0.0;
    double updateSeconds = 0.0;
    double drawSeconds = 0.0;
};

class Engine {
  public:
    // Builds a fresh scene (loads the description); throws on a bad description.
    using SceneBuilder = std::function<std::unique_ptr<Scene>()>;
    // Runs on every new scene before its components are created: attach services (physics, input, UI).
    using SceneHook = std::function<void(Scene&)>;

    explicit Engine(SceneBuilder builder);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    void AddSceneHook(SceneHook hook) { _sceneHooks.push_back(std::move(hook)); }

    // Loads the scene and creates and enables its components. Throws what the builder throws, and
    // SceneLoadError for a fault that a component's Validate finds.
    void Start();
    // One frame of `realSeconds` real time.
    void Step(double realSeconds);
    // Runs frames until `realSeconds` have passed: round(realSeconds / frameTime) frames.
    void Run(double realSeconds, double frameTime);

    // The reload happens at the end of the current frame; asked for between frames, at the beginning of the
    // next one. Either way the caller (a clicked button) is never destroyed while it runs. A description
    // that cannot be read or validated then keeps the current scene running and logs the error.
    void RequestReload();
    // Sends pause or resume to every component; a pause also writes the preferences.
    void SetPaused(bool paused);
    // Sends quit to every component, writes the preferences and unloads the scene. A preference file that
    // cannot be written is told in the log, never thrown (PlayerPrefs::TrySave).
    void Quit();
    bool quitRequested() const { return _quitRequested; }
    void RequestQuit() { _quitRequested = true; }

    Scene& scene() { return *_scene; }
    bool HasScene() const { return _scene != nullptr; }
    long long frames() const { return _frames; }
    long long physicsSteps() const { return _physicsSteps; }
    int reloads() const { return _reloads; }
    const FrameTimings& lastFrameTimings() const { return _timings; }

    GameClock& clock() { return _clock; }
    const GameClock& clock() const { return _clock; }
    // This engine's random source (Random::); it starts as the thread's source before any engine.
    RandomGenerator& random() { return _random; }

    // This engine's own T (default-made on first use); T is a part a layer above keeps per engine.
    template <class T>
    T& Part() {
        const std::size_t slot = TypeSlots<Engine>::Of<T>();
        if (slot >= _parts.size()) {
            _parts.resize(slot + 1);
        }
        if (!_parts[slot]) {
            _parts[slot] = std::make_unique<Holder<T>>();
        }
        return static_cast<Holder<T>&>(*_parts[slot]).value;
    }

    // The engine this thread works with (see above), or nullptr when that one is gone or there was none.
    static Engine* Active() { return t_active; }
    // The scene of Active(), or nullptr.
    static Scene* ActiveScene() {
        Engine* engine = t_active;
        return engine != nullptr ? engine->_scene.get() : nullptr;
    }

  private:
    struct PartBase {
        virtual ~PartBase() = default;
    };
    template <class T>
    struct Holder : PartBase {
        T value{};
    };

    // Makes `engine` (or none) the one the thread works with.
    static void Activate(Engine* engine) {
        t_active = engine;
        time_detail::activeClock = engine != nullptr ? &engine->_clock : &GameClock::Stopped();
        Random::UseEngineSource(engine != nullptr ? &engine->_random : nullptr);
    }

    // Per thread, and never a destroyed engine: each engine clears it when it goes while it is the one.
    static inline thread_local Engine* t_active = nullptr;

    void Reload();
    // Builds and validates a scene from the description; throws what the builder throws.
    std::unique_ptr<Scene> ReadScene();
    // Attaches the services and creates and enables the components of `scene`, which becomes current.
    void BeginScene(std::unique_ptr<Scene> scene);

    GameClock _clock;
    RandomGenerator _random;
    // Before the scene: parts outlive the scene's unloading, whose components may still read them.
    std::vector<std::unique_ptr<PartBase>> _parts;
    SceneBuilder _builder;
    std::vector<SceneHook> _sceneHooks;
    std::unique_ptr<Scene> _scene;
    double _accumulator = 0.0;
    long long _frames = 0;
    long long _physicsSteps = 0;
    int _reloads = 0;
    FrameTimings _timings;
    bool _inFrame = false;
    bool _reloadRequested = false;
    bool _quitRequested = false;
};

namespace SceneManager {
// Reloads the game scene (the only scene of the build, index 0) of the engine this thread works with at
// the end of the frame.
void LoadScene(int buildIndex);
}  // namespace SceneManager

}  // namespace volley
