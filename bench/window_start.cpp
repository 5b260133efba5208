// Window start to the first presented frame, as a player waits for it: a fresh process opens the
// window (SDL, the OpenGL context, the renderer's shaders and glyph atlas), loads and starts the scene,
// steps one frame and presents it, and waits for the drawing to finish (glFinish). Each sample is a
// child process of its own (fork), so that nothing of the driver survives from one to the next but its
// files. Mesa's llvmpipe on a private Xvfb, 540 x 960.
//
// "warm": the driver's shader cache and the game's data folder are those of an earlier start (as on
// every start after the first); "cold": both are empty. Reports the median ("median_ms").
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ball_field.h"
#include "platform/desktop/desktop_window.h"
#include "platform/render/screen.h"
#include "tests/window/xvfb_display.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

// In the child: milliseconds from opening the window to the first frame drawn, or -1.
double StartOnce(const fs::path& folder) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("MESA_SHADER_CACHE_DIR", (folder / "driver").c_str(), 1);
    EngineLog::SilenceConsole();
    Application::SetPersistentDataPath((folder / "data").string());
    Application::SetConfigPath((folder / "config").string());
    PlayerPrefs::Reload();
    const auto start = std::chrono::steady_clock::now();
    WindowOptions options;
    options.exactSize = true;
    options.programCacheFolder = (folder / "data" / "ShaderCache").string();
    std::string error;
    auto window = DesktopWindow::Open(options, error);
    if (!window) {
        return -1.0;
    }
    ScriptedInput input;
    auto engine = CreateEngine(bench::kScene, EngineBackends{&input, &window->renderer()});
    engine->Start();
    window->PumpEvents(*engine);
    engine->Step(bench::kFrameTime);
    window->Present(false);
    glFinish();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine->Quit();
    return ms;
}

double StartInChild(const fs::path& folder) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1.0;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double ms = StartOnce(folder);
        [[maybe_unused]] const auto written = write(fds[1], &ms, sizeof ms);
        _exit(0);
    }
    close(fds[1]);
    double ms = -1.0;
    if (pid < 0 || read(fds[0], &ms, sizeof ms) != sizeof ms) {
        ms = -1.0;
    }
    close(fds[0]);
    if (pid > 0) {
        waitpid(pid, nullptr, 0);
    }
    return ms;
}

void BM_WindowStart(benchmark::State& state) {
    if (!test_support::XvfbDisplay::Instance().ok()) {
        state.SkipWithError(("no X server: " + test_support::XvfbDisplay::Instance().error()).c_str());
        return;
    }
    const bool warm = state.range(0) == 1;
    const fs::path root = fs::temp_directory_path() / ("volley-bench-start-" + std::to_string(::getpid()));
    fs::remove_all(root);
    if (warm) {
        StartInChild(root);  // fills the caches
    }
    std::vector<double> samples;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            fs::remove_all(root);
            state.ResumeTiming();
        }
        const double ms = StartInChild(root);
        if (ms < 0.0) {
            state.SkipWithError("the window did not start");
            break;
        }
        samples.push_back(ms);
    }
    fs::remove_all(root);
    if (!samples.empty()) {
        std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2),
                         samples.end());
        state.counters["median_ms"] = samples[samples.size() / 2];
    }
}
BENCHMARK(BM_WindowStart)->ArgName("warm")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace volley
