// Playing 10,000 one-shots from the main thread into the SDL output while its device runs (the disk
// driver writing to /dev/null, at the pace of a real device): the calls never wait for the device's
// thread. Side by side, the same number of plain appends to a reserved vector, the least a call can cost.
// "slowestCall" is the longest single Play of the run; "refused" counts voices the full queue turned
// away (the device drains between batches, so there should be none).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/desktop/sdl_audio_output.h"

namespace volley {
namespace {

constexpr int OneShots = 10000;

void PlayOneShots(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    std::string error;
    std::unique_ptr<SdlAudioOutput> output = SdlAudioOutput::Open("/nowhere", error);
    if (!output) {
        state.SkipWithError(error.c_str());
        return;
    }
    AudioClip hit("Bench.Hit");
    hit.SetLength(0.12f);
    hit.SetSynth("tick");
    output->mix().Samples(hit);
    double slowest = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < OneShots; ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(output->Play(hit, 0.5f, 1, 1.0f));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
        }
        state.PauseTiming();
        // Let the device take the batch (it takes a few thousand commands a buffer).
        const std::uint64_t until =
            output->framesRendered() + 4 * static_cast<std::uint64_t>(output->framesPerCallback());
        while (output->framesRendered() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.ResumeTiming();
    }
    state.counters["perCall"] = benchmark::Counter(static_cast<double>(state.iterations()) * OneShots,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["slowestCall"] = slowest;
    state.counters["refused"] = static_cast<double>(output->refused());
}
BENCHMARK(PlayOneShots)->Unit(benchmark::kMicrosecond)->Iterations(20);

void AppendToVector(benchmark::State& state) {
    struct Command {
        std::uint32_t voice;
        const void* samples;
        float gain;
        int group;
    };
    std::vector<Command> commands;
    commands.reserve(OneShots);
    for (auto _ : state) {
        commands.clear();
        for (int i = 0; i < OneShots; ++i) {
            commands.push_back({static_cast<std::uint32_t>(i), &commands, 0.5f, 1});
        }
        benchmark::DoNotOptimize(commands.data());
    }
    state.counters["perCall"] = benchmark::Counter(static_cast<double>(state.iterations()) * OneShots,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AppendToVector)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace volley
