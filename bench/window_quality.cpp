// What the render-pipeline settings of the quality levels cost on Mesa's llvmpipe: the field of
// bench/ball_field.h with 0 and 1,000 balls in the window (540 x 960, private Xvfb), drawn with each
// candidate setting in turn, frame by frame, so that every setting sees the same load of a shared
// machine. A frame pumps the window, steps the engine (update and drawing), presents and waits for the
// drawing to finish (glFinish). Reports per setting the median CPU time of the whole process per frame
// (the rasteriser's threads included: what a battery pays) and of the main thread alone (what delays
// the next frame), in milliseconds.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/ball_field.h"
#include "platform/desktop/desktop_window.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "tests/window/xvfb_display.h"

namespace volley {
namespace {

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

struct Candidate {
    const char* name;
    RenderPipelineSettings settings;
};

// Scales and sample counts a level might hold; shadows and HDR are not drawn by this renderer.
const Candidate Candidates[] = {
    {"scale1", {"scale1", 1.0f, 1, false, 0.0f, false}},
    {"scale0.75", {"scale0.75", 0.75f, 1, false, 0.0f, false}},
    {"msaa2", {"msaa2", 1.0f, 2, false, 0.0f, false}},
    {"msaa4", {"msaa4", 1.0f, 4, false, 0.0f, false}},
    {"scale0.75_msaa4", {"scale0.75_msaa4", 0.75f, 4, false, 0.0f, false}},
};

void BM_QualityCost(benchmark::State& state) {
    if (!test_support::XvfbDisplay::Instance().ok()) {
        state.SkipWithError(("no X server: " + test_support::XvfbDisplay::Instance().error()).c_str());
        return;
    }
    EngineLog::SilenceConsole();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    SeedAllRandomSources(1);
    bench::TempFolders folders;
    ScriptedInput input;
    WindowOptions options;
    options.exactSize = true;
    std::string error;
    auto window = DesktopWindow::Open(options, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto engine = CreateEngine(bench::kScene, EngineBackends{&input, &window->renderer()});
    engine->Start();
    const auto frame = [&] {
        window->PumpEvents(*engine);
        engine->Step(bench::kFrameTime);
        window->Present(false);
        glFinish();
    };
    bench::FillBallField(*engine, static_cast<int>(state.range(0)), frame);
    std::vector<RenderPipelineSettings*> settings;
    for (const Candidate& candidate : Candidates) {
        settings.push_back(RenderPipelineLibrary::Instance().Add(candidate.settings));
    }
    for (RenderPipelineSettings* each : settings) {  // every target made once before timing
        QualitySettings::SetRenderPipeline(each);
        for (int i = 0; i < 30; ++i) {
            frame();
        }
    }
    const std::size_t count = settings.size();
    std::vector<std::vector<double>> process(count), main(count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            QualitySettings::SetRenderPipeline(settings[i]);
            frame();  // the switch's frame is not timed
            const double processStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            const double mainStart = Seconds(CLOCK_THREAD_CPUTIME_ID);
            frame();
            main[i].push_back((Seconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) * 1e3);
            process[i].push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) * 1e3);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        state.counters[std::string(Candidates[i].name) + "_process_ms"] = Median(process[i]);
        state.counters[std::string(Candidates[i].name) + "_main_ms"] = Median(main[i]);
    }
    QualitySettings::Reset();
    engine->Quit();
    engine.reset();
    window.reset();
    Screen::Reset();
}
BENCHMARK(BM_QualityCost)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace
}  // namespace volley
