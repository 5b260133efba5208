// A frame of a late volley in the window, with everything a player sees and hears: 1,000 balls in
// flight over a full field, blocks breaking into debris every frame, their sounds, the hit sounds, bomb
// blasts and the camera's shake; drawn by the OpenGL renderer on Mesa's llvmpipe (run it under an X
// server: tests/feel/with_xvfb build/release/bench/bench_window_feel), heard on SDL's disk driver
// writing to /dev/null. Beside it the same frame with no block breaking, so the ratio shows what the
// effects cost. One timed frame pumps the window's events, steps the engine (update and drawing),
// presents, and waits for the drawing to finish (glFinish). Reports the median frame ("median_ms"),
// the particles and the draw calls of the last frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/core/game_setup.h"
#include "bench/ball_field.h"
#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/board/cube.h"
#include "game/board/item_data.h"
#include "game/board/items_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/sdl_audio_session.h"
#include "platform/gl/gl_api.h"
#include "platform/headless/scripted_input.h"
#include "platform/render/render_world.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "platform/ui/ui_driver.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
constexpr double FrameTime = 1.0 / 60.0;
constexpr int Balls = 1000;
// Blocks broken per frame in the late volley: 60 a second, each a debris burst and a destroy sound.
constexpr int BreaksPerFrame = 1;

class LateVolley {
  public:
    LateVolley() {
        EngineLog::SilenceConsole();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        SeedAllRandomSources(1);
        WindowOptions options;
        options.exactSize = true;
        std::string reason;
        _window = DesktopWindow::Open(options, reason);
        if (!_window) {
            error = reason;
            return;
        }
        _sound = std::make_unique<SdlAudioSession>(Application::dataPath());
        _engine = CreateEngine(VOLLEY_SOURCE_DIR "/app/scenes/main.json",
                               EngineBackends{&_input, &_window->renderer()});
        _engine->Start();
        _sound->Preload();
        // Plain blocks where the shared field has its second triangle: the late volley breaks blocks.
        constexpr ItemType kinds[] = {ItemType::Cube,          ItemType::Triangle, ItemType::Cylinder,
                                      ItemType::Cube,          ItemType::Bomb,     ItemType::Cube,
                                      ItemType::PickupableBall};
        _generator = bench::FillBallField(
            *_engine, Balls, [this] { Frame(false); }, kinds);
        for (int i = 0; i < 60; ++i) {
            Frame(true);  // the pools of effects grow to what a late volley keeps alive
        }
    }
    ~LateVolley() {
        if (_engine) {
            _engine->Quit();
        }
        _engine.reset();
        _sound.reset();
        _window.reset();
        Screen::Reset();
    }

    // One frame; with `breaking`, blocks break (and a fresh one takes the cell, so the field stays full).
    void Frame(bool breaking) {
        if (breaking && _generator != nullptr) {
            for (int i = 0; i < BreaksPerFrame; ++i) {
                Break();
            }
        }
        _window->PumpEvents(*_engine);
        _engine->Step(FrameTime);
        _window->Present(false);
        glFinish();
    }
    int drawCalls() const { return _window->renderer().drawCalls(); }
    const FrameTimings& timings() const { return _engine->lastFrameTimings(); }
    std::size_t particles() {
        RenderFrame frame;
        _engine->scene().Service<RenderWorld>()->BuildFrame(frame);
        return frame.particles.size();
    }
    // Milliseconds that building the frame's drawing lists takes (the CPU part of the drawing).
    double BuildMilliseconds() {
        const auto start = std::chrono::steady_clock::now();
        _engine->scene().Service<RenderWorld>()->BuildFrame(_built);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    std::string error;

  private:
    void Break() {
        std::vector<Item*> items = _generator->GetActiveItemsList();
        std::vector<Cube*> cubes;
        for (Item* item : items) {
            if (item->GetData().Type == ItemType::Cube) {
                cubes.push_back(static_cast<Cube*>(item));
            }
        }
        if (cubes.empty()) {
            return;
        }
        Cube* cube = cubes[static_cast<std::size_t>(_next++) % cubes.size()];
        const Vector3 at = cube->gameObject()->position();
        cube->TakeDamage(2'000'000'000);
        _generator->SpawnFromData(ItemData(ItemType::Cube, at, 1'000'000'000));
    }

    bench::TempFolders _folders;  // first: it outlives the engine that writes there
    ScriptedInput _input;
    std::unique_ptr<DesktopWindow> _window;
    std::unique_ptr<SdlAudioSession> _sound;
    std::unique_ptr<Engine> _engine;
    ItemsGenerator* _generator = nullptr;
    RenderFrame _built;
    int _next = 0;
};

void RunFrames(benchmark::State& state, bool breaking) {
    LateVolley volley;
    if (!volley.error.empty()) {
        state.SkipWithError(volley.error.c_str());
        return;
    }
    std::vector<double> milliseconds, physics, update, draw;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        volley.Frame(breaking);
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        const FrameTimings& timings = volley.timings();
        physics.push_back(timings.physicsSeconds * 1000.0);
        update.push_back(timings.updateSeconds * 1000.0);
        draw.push_back(timings.drawSeconds * 1000.0);
    }
    const auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    state.counters["median_ms"] = median(milliseconds);
    state.counters["physics_ms"] = median(physics);
    state.counters["update_ms"] = median(update);
    state.counters["draw_ms"] = median(draw);
    state.counters["draw_calls"] = volley.drawCalls();
    std::vector<double> build;
    for (int i = 0; i < 50; ++i) {
        build.push_back(volley.BuildMilliseconds());
    }
    state.counters["build_ms"] = median(build);
    state.counters["particles"] = static_cast<double>(volley.particles());
}

void BM_LateVolleyWithEffects(benchmark::State& state) {
    RunFrames(state, true);
}
void BM_LateVolleyNoBreaking(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_LateVolleyWithEffects)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_LateVolleyNoBreaking)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace volley
