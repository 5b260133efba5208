// The size of an hour's recording, and the time to write and read it, for three kinds of play: the
// headless built-in player (a fixed frame time, a press and a release a volley), and the window at 60
// frames a second paced by the display (frame times that wander by a tenth of a millisecond) with a
// person's aim drags, at whole pixels (the mouse) and at fractions (a scaled display). The counter
// "bytes" is the file's size; the goal is well under 2 MB.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/replay/recording_format.h"

namespace volley {
namespace {

constexpr int FramesPerHour = 3600 * 60;

enum class Play { Headless, WindowMouse, WindowScaled };

RecordingHeader Header() {
    RecordingHeader header;
    header.version = "1.0.0";
    header.buildKind = "Release Linux x86_64";
    header.origin = "window";
    header.sceneName = "main.json";
    header.sceneHash = std::string(40, 'a');
    header.save = std::string(2000, 'x');  // a save record of a game at round 300 is about this long
    header.screenWidth = 540;
    header.screenHeight = 960;
    return header;
}

std::string RecordAnHour(Play play) {
    RecordingEncoder encoder;
    std::string bytes = encoder.Begin(Header());
    const std::vector<ControlAction> none;
    std::vector<InputEvent> events;
    std::uint32_t jitter = 12345;
    for (int frame = 0; frame < FramesPerHour; ++frame) {
        events.clear();
        // A volley every five seconds: a press, 40 frames of aiming, a release.
        const int inVolley = frame % 300;
        const float scale = play == Play::WindowScaled ? 1.5f : 1.0f;
        const float x = std::round(270.0f + 120.0f * std::sin(static_cast<float>(frame) * 0.05f)) * scale;
        const float y = std::round(300.0f + static_cast<float>(inVolley)) * scale;
        if (play == Play::Headless) {
            if (inVolley == 0 || inVolley == 1) {
                // The built-in player aims through the camera: points anywhere in a pixel.
                events.push_back({inVolley == 0 ? InputEventType::MouseDown : InputEventType::MouseUp,
                                  Vector2(271.123456f + static_cast<float>(frame % 97), 812.98765f), 0});
            }
        } else if (inVolley == 0) {
            events.push_back({InputEventType::MouseDown, Vector2(x, y), 0});
        } else if (inVolley < 40) {
            events.push_back({InputEventType::PointerMove, Vector2(x, y), 0});
        } else if (inVolley == 40) {
            events.push_back({InputEventType::MouseUp, Vector2(x, y), 0});
        }
        jitter = jitter * 1664525u + 1013904223u;
        const double seconds =
            play == Play::Headless
                ? 1.0 / 60.0
                : static_cast<double>(16667 + static_cast<int>(jitter >> 24) % 200 - 100) / 1e6;
        encoder.AddFrame(seconds, none, events);
        if (frame % 1800 == 0) {  // a round's end every half minute
            bytes += encoder.TakeFramesChunk();
        }
    }
    bytes += encoder.TakeFramesChunk();
    return bytes + encoder.EndChunk();
}

void BM_RecordAnHour(benchmark::State& state) {
    const Play play = static_cast<Play>(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = RecordAnHour(play);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void BM_ReadAnHour(benchmark::State& state) {
    const std::string bytes = RecordAnHour(static_cast<Play>(state.range(0)));
    for (auto _ : state) {
        const Recording recording = ParseRecording(bytes);
        benchmark::DoNotOptimize(recording.frameCount);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_RecordAnHour)->ArgName("play")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAnHour)->ArgName("play")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace volley
