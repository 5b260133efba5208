// The game standing still in the window: the pause panel, or the game-over view, shown with no input,
// at the window's pace of 60 frames a second (OpenGL on Mesa's llvmpipe, a private Xvfb server, 540 x 960
// drawable pixels). Side by side: every frame drawn and presented, as before, and only the frames that
// show something new (the window's front end): a still view is drawn once and then costs only the
// engine's frame and the comparison of the frame it built with the last one drawn.
//
// Reports the whole process's CPU time (main thread and the driver's rasteriser threads) as a share of one
// core ("core_percent") over the paced frames, and the share of frames drawn ("drawn_percent").
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/core/game_setup.h"
#include "app/core/game_view.h"
#include "game/balls/balls_spawner.h"
#include "game/board/item_data.h"
#include "game/board/items_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/desktop/desktop_window.h"
#include "platform/headless/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/render/changed_frames_only.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_driver.h"
#include "tests/support/temp_data_folders.h"
#include "tests/window/xvfb_display.h"

namespace volley {
namespace {

constexpr double kFrameTime = 1.0 / 60.0;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

class StillWindow {
  public:
    explicit StillWindow(bool gameOver) {
        EngineLog::SilenceConsole();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        SeedAllRandomSources(11);
        WindowOptions options;
        options.exactSize = true;
        std::string error;
        _window = DesktopWindow::Open(options, error);
        if (!_window) {
            this->error = error;
            return;
        }
        _frames = std::make_unique<ChangedFramesOnly>(_window->renderer());
        _engine =
            CreateEngine(VOLLEY_SOURCE_DIR "/app/scenes/main.json", EngineBackends{&_input, _frames.get()});
        _engine->Start();
        Application::SetTargetFrameRate(60);
        QualitySettings::SetVSyncCount(0);
        Frames(2);
        if (gameOver && !EndTheGame()) {
            this->error = "the game did not end";
        }
        Frames(120);  // the view's own animations settle
    }
    ~StillWindow() {
        if (_engine) {
            _engine->Quit();
        }
        _engine.reset();
        _frames.reset();
        _window.reset();
        Screen::Reset();
    }

    // One frame; `onlyChanged`: as the window's front end draws, else every frame drawn and presented.
    void Frame(bool onlyChanged = true, bool paced = false) {
        if (!onlyChanged) {
            _frames->Invalidate();
        }
        _window->PumpEvents(*_engine);
        _engine->Step(kFrameTime);
        _window->Present(paced, _frames->passedLast());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    long long drawn() const { return _frames->framesPassed(); }

    std::string error;

  private:
    // Rows on the finish line and one volley: the game is over.
    bool EndTheGame() {
        Scene& scene = _engine->scene();
        UiDriver::Click(scene, "ResumeButton");
        Frames(2);
        const GameView view = GameView::Of(scene);
        for (float x : {0.0f, 1.0f, 6.0f, 7.0f}) {
            view.generator->SpawnFromData(ItemData(ItemType::Cube, Vector3(x, 0, 2.0f), 50));
        }
        const Vector3 launch = view.launcher->gameObject()->position();
        const Vector3 from = Camera::main()->WorldToScreenPoint(launch + Vector3(0, 0, 1));
        const Vector3 to = Camera::main()->WorldToScreenPoint(launch + Vector3(0, 0, 6));
        const long long frame = _engine->frames();
        _input.Press(ScriptTime::Frame(frame + 1), Vector2(from.x, from.y));
        _input.Move(ScriptTime::Frame(frame + 3), Vector2(to.x, to.y));
        _input.Release(ScriptTime::Frame(frame + 5), Vector2(to.x, to.y));
        for (int i = 0; i < 60 * 60 && !GameView::Of(scene).GameOverVisible(); ++i) {
            Frame();
        }
        return GameView::Of(scene).GameOverVisible();
    }

    test_support::TempDataFolders _folders{"volley-bench-idle"};
    ScriptedInput _input;
    std::unique_ptr<DesktopWindow> _window;
    std::unique_ptr<ChangedFramesOnly> _frames;
    std::unique_ptr<Engine> _engine;
};

// Arguments: the view (0 the pause panel, 1 the game-over view); 1 only changed frames drawn, 0 all.
void BM_StillWindow(benchmark::State& state) {
    if (!test_support::XvfbDisplay::Instance().ok()) {
        state.SkipWithError(("no X server: " + test_support::XvfbDisplay::Instance().error()).c_str());
        return;
    }
    const bool gameOver = state.range(0) == 1;
    const bool onlyChanged = state.range(1) == 1;
    StillWindow window(gameOver);
    if (!window.error.empty()) {
        state.SkipWithError(window.error.c_str());
        return;
    }
    const long long drawnBefore = window.drawn();
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    long long frames = 0;
    for (auto _ : state) {
        window.Frame(onlyChanged, true);
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["core_percent"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
    state.counters["drawn_percent"] = 100.0 * static_cast<double>(window.drawn() - drawnBefore) / frames;
    state.counters["fps"] = static_cast<double>(frames) / wall;
    state.SetLabel(std::string(gameOver ? "game-over view" : "pause panel") +
                   (onlyChanged ? ", changed frames only" : ", every frame drawn"));
}
BENCHMARK(BM_StillWindow)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace
}  // namespace volley
