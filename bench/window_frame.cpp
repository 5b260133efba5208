// A frame of the game in the window: update plus drawing with the OpenGL renderer on Mesa's llvmpipe,
// on a private Xvfb server, 540 x 960 drawable pixels, with many balls in flight over a full field.
//
// The field: the shipped scene, its row of round 1 taken away, 7 rows x 8 cells of blocks, triangles,
// cylinders, bombs and pickups with health too high to run out, and the finish zone switched off so
// that the balls keep bouncing. One timed frame pumps the window's events, steps the engine (which
// builds the frame and draws it) and presents it, then waits for the drawing to finish (glFinish), so
// the software rasteriser's work counts. Reports the median frame ("median_ms") and the mesh draw calls
// of a frame, which stay one per mesh and material whatever the number of balls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/core/game_setup.h"
#include "bench/ball_field.h"
#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/board/item_data.h"
#include "game/board/items_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/desktop/desktop_window.h"
#include "platform/gl/gl_api.h"
#include "platform/headless/scripted_input.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "platform/ui/ui_driver.h"
#include "tests/window/xvfb_display.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
constexpr double kFrameTime = 1.0 / 60.0;

class WindowField {
  public:
    explicit WindowField(int balls) {
        EngineLog::SilenceConsole();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        SeedAllRandomSources(1);

        WindowOptions options;
        options.exactSize = true;
        std::string error;
        _window = DesktopWindow::Open(options, error);
        if (!_window) {
            this->error = error;
            return;
        }
        _engine = CreateEngine(VOLLEY_SOURCE_DIR "/app/scenes/main.json",
                               EngineBackends{&_input, &_window->renderer()});
        _engine->Start();
        bench::FillBallField(*_engine, balls, [this] { Frame(); });
        for (int i = 0; i < 60; ++i) {
            Frame();
        }
    }
    ~WindowField() {
        if (_engine) {
            _engine->Quit();
        }
        _engine.reset();
        _window.reset();
        Screen::Reset();
    }

    void Frame() {
        _window->PumpEvents(*_engine);
        _engine->Step(kFrameTime);
        _window->Present(false);
        glFinish();
    }
    int drawCalls() const { return _window->renderer().meshDrawCalls(); }

    std::string error;

  private:
    bench::TempFolders _folders;  // first: it outlives the engine that writes there
    ScriptedInput _input;
    std::unique_ptr<DesktopWindow> _window;
    std::unique_ptr<Engine> _engine;
};

void BM_WindowFrame(benchmark::State& state) {
    if (!test_support::XvfbDisplay::Instance().ok()) {
        state.SkipWithError(("no X server: " + test_support::XvfbDisplay::Instance().error()).c_str());
        return;
    }
    WindowField field(static_cast<int>(state.range(0)));
    if (!field.error.empty()) {
        state.SkipWithError(field.error.c_str());
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        field.Frame();
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2] * 1e3;
    state.counters["mesh_draw_calls"] = field.drawCalls();
}
BENCHMARK(BM_WindowFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace volley
