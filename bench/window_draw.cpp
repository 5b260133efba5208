// The drawing of a frame in the window, measured as the main thread's CPU time (building the frame's
// lists and handing them to OpenGL, not the software rasteriser's threads), beside the plainest
// program that draws the same thing (bench/floor_renderer.h) in the same window, frame by frame in
// turn, so that both see the same load of a shared machine. The field of bench/ball_field.h with 0,
// 100, 1,000 and 10,000 balls, 540 x 960 pixels on Mesa's llvmpipe under a private Xvfb.
//
// A timed game frame: the engine steps with its render world taken off the back end (the update is
// not drawing), then the render world's end of frame builds the frame and draws it: that is the part
// measured ("game_ms"). The floor draws the frame's contents as taken from the game once, with the
// balls' positions moving each frame ("floor_ms"). Both then present and wait for the drawing to
// finish, untimed. "ratio" is game_ms / floor_ms (medians).
//
// "allocations" counts the main thread's allocations (operator new) over whole game frames (events,
// update, routines, drawing, present) once the field has run for a while: a steady frame allocates
// nothing.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/ball_field.h"
#include "bench/floor_renderer.h"
#include "platform/desktop/desktop_window.h"
#include "platform/render/render_world.h"
#include "platform/render/screen.h"
#include "tests/window/xvfb_display.h"

namespace {
thread_local bool tCountAllocations = false;
long gAllocations = 0;  // main thread only (counted while tCountAllocations is set on it)

void* Allocate(std::size_t bytes) {
    if (tCountAllocations) {
        ++gAllocations;
    }
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t bytes) {
    return Allocate(bytes);
}
void* operator new[](std::size_t bytes) {
    return Allocate(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(bytes);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return Allocate(bytes);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace volley {
namespace {

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

class DrawField {
  public:
    explicit DrawField(int balls) {
        EngineLog::SilenceConsole();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        SeedAllRandomSources(1);
        WindowOptions options;
        options.exactSize = true;
        _window = DesktopWindow::Open(options, error);
        if (!_window) {
            return;
        }
        _engine = CreateEngine(bench::kScene, EngineBackends{&_input, &_window->renderer()});
        _engine->Start();
        bench::FillBallField(*_engine, balls, [this] { GameFrame(); });
        for (int i = 0; i < 120; ++i) {
            GameFrame();
        }
        _world = _engine->scene().Service<RenderWorld>();
        RenderFrame frame;
        _world->BuildFrame(frame);
        _floorScene = bench::FloorScene::From(frame, _ballsAtStart);
        _floorBalls = _ballsAtStart;
        _atlas = std::make_unique<gl::GlyphAtlas>();
        _floor = std::make_unique<bench::FloorRenderer>(*_atlas);
    }
    ~DrawField() {
        if (_engine) {
            _engine->Quit();
        }
        _engine.reset();
        _window.reset();
        Screen::Reset();
    }

    // Main-thread seconds of the game's drawing in one frame.
    double GameFrame() {
        RenderWorld* world = _engine->scene().Service<RenderWorld>();
        _window->PumpEvents(*_engine);
        world->SetBackend(nullptr);
        _engine->Step(bench::kFrameTime);
        world->SetBackend(&_window->renderer());
        const double start = ThreadSeconds();
        world->EndFrame();
        const double seconds = ThreadSeconds() - start;
        _window->Present(false);
        glFinish();
        return seconds;
    }
    double FloorFrame() {
        ++_floorFrames;
        const float shift = 0.05f * static_cast<float>(_floorFrames % 20);
        for (std::size_t i = 0; i < _floorBalls.size(); ++i) {
            _floorBalls[i] = _ballsAtStart[i] + Vector3(shift, 0.0f, shift);
        }
        const double start = ThreadSeconds();
        _floor->Draw(_floorScene, _floorBalls);
        const double seconds = ThreadSeconds() - start;
        _window->Present(false);
        glFinish();
        return seconds;
    }
    // Main-thread allocations of `frames` whole game frames.
    long CountAllocations(int frames) {
        gAllocations = 0;
        tCountAllocations = true;
        for (int i = 0; i < frames; ++i) {
            _window->PumpEvents(*_engine);
            _engine->Step(bench::kFrameTime);
            _window->Present(false);
        }
        tCountAllocations = false;
        glFinish();
        return gAllocations;
    }

    std::string error;

  private:
    bench::TempFolders _folders;  // first: it outlives the engine that writes there
    ScriptedInput _input;
    std::unique_ptr<DesktopWindow> _window;
    std::unique_ptr<Engine> _engine;
    RenderWorld* _world = nullptr;
    std::unique_ptr<gl::GlyphAtlas> _atlas;
    std::unique_ptr<bench::FloorRenderer> _floor;
    bench::FloorScene _floorScene;
    std::vector<Vector3> _ballsAtStart, _floorBalls;
    int _floorFrames = 0;
};

void BM_DrawnFrame(benchmark::State& state) {
    if (!test_support::XvfbDisplay::Instance().ok()) {
        state.SkipWithError(("no X server: " + test_support::XvfbDisplay::Instance().error()).c_str());
        return;
    }
    DrawField field(static_cast<int>(state.range(0)));
    if (!field.error.empty()) {
        state.SkipWithError(field.error.c_str());
        return;
    }
    std::vector<double> game, floor;
    for (auto _ : state) {
        game.push_back(field.GameFrame());
        floor.push_back(field.FloorFrame());
    }
    const double gameMs = Median(game) * 1e3;
    const double floorMs = Median(floor) * 1e3;
    state.counters["game_ms"] = gameMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = gameMs / floorMs;
    state.counters["allocations"] = static_cast<double>(field.CountAllocations(60)) / 60.0;
}
BENCHMARK(BM_DrawnFrame)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
}  // namespace volley
