// The device callback's work: mixing 64 voices of the game's clips into one device buffer (512 frames
// at 48 kHz, 10.7 ms of sound). "periodShare" is the time a buffer takes over the buffer's own length;
// the device needs it well below 1 (the goal is 0.1). Also the cost of making the game's clips.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/audio/clip_synth.h"
#include "platform/audio/voice_mixer.h"

namespace volley {
namespace {

constexpr int Rate = 48000;
constexpr int Channels = 2;
constexpr std::size_t BufferFrames = 512;

void MixVoices(benchmark::State& state) {
    const auto voices = static_cast<int>(state.range(0));
    const std::vector<std::vector<float>> clips = {
        SynthesizeClip(SynthSound::Tick, 0.12f, Rate), SynthesizeClip(SynthSound::Crunch, 0.5f, Rate),
        SynthesizeClip(SynthSound::Chime, 0.25f, Rate), SynthesizeClip(SynthSound::Boom, 0.8f, Rate)};
    VoiceMixer mixer(Rate, Channels);
    mixer.SetGroupGain(1, 0.8f);
    std::vector<float> out(BufferFrames * Channels);
    std::uint32_t id = 0;
    for (auto _ : state) {
        // Keep the mix full: a voice that ended is started again, as a late volley would.
        while (mixer.activeVoices() < voices) {
            ++id;
            mixer.Start(id, &clips[id % clips.size()], 0.5f, 1 + static_cast<int>(id % 2));
        }
        mixer.Mix(out.data(), BufferFrames);
        benchmark::DoNotOptimize(out.data());
    }
    const double period = static_cast<double>(BufferFrames) / Rate;
    state.counters["periodShare"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * period,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MixVoices)->Arg(1)->Arg(16)->Arg(64)->Arg(128);

// Making the game's four clips at 48 kHz, as the output does the first time each plays (or at preload).
void SynthesizeGameClips(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SynthesizeClip(SynthSound::Tick, 0.12f, Rate).data());
        benchmark::DoNotOptimize(SynthesizeClip(SynthSound::Crunch, 0.5f, Rate).data());
        benchmark::DoNotOptimize(SynthesizeClip(SynthSound::Chime, 0.25f, Rate).data());
        benchmark::DoNotOptimize(SynthesizeClip(SynthSound::Boom, 0.8f, Rate).data());
    }
}
BENCHMARK(SynthesizeGameClips)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace volley
