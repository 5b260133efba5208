// A headless frame of the shipped game (Engine::Step at 1/60 s) with many balls in flight over a full
// field (see ball_field.h), and autoplayed rounds per second.
//
// BM_FramePhases times the parts of such a frame one by one.
// BM_BallFrame reports the median time of one frame ("median_ms"), besides Google Benchmark's mean;
// BM_FloorFrame the same for the plain kernel of floor_kernel.h with as many balls, and
// BM_FieldShapesFloorFrame for that kernel with the field's triangles and cylinders in their own shapes
// instead of boxes. BM_BallFrameRatio reports, from the runs before it, median(10,000 balls) /
// median(1,000 balls) (linear cost gives about 10), the per-ball cost at 20,000 over that at 1,000 (for
// the floor too) and the game's frame over either floor's at each count. BM_ColdBallFrame runs frames
// with the caches evicted before each one, against the warm frames of BM_BallFrame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/core/autoplayer.h"
#include "app/core/game_setup.h"
#include "bench/ball_field.h"
#include "bench/floor_kernel.h"
#include "game/balls/ball.h"
#include "game/balls/ball_flight.h"
#include "game/balls/balls_spawner.h"
#include "game/balls/raycast_mover.h"
#include "game/board/item_data.h"
#include "game/board/items_generator.h"
#include "game/core/game_logic_events.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/headless/scripted_input.h"
#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "platform/ui/ui_driver.h"

namespace volley {
namespace {

using bench::BallField;
using bench::kFrameTime;
using bench::kScene;
using bench::MedianFrame;
using bench::TempFolders;
namespace fs = std::filesystem;

std::map<int, double>& Medians() {
    static std::map<int, double> medians;
    return medians;
}
std::map<int, double>& FloorMedians(bench::FloorShapes shapes = bench::FloorShapes::Boxes) {
    static std::map<int, double> boxes;
    static std::map<int, double> field;
    return shapes == bench::FloorShapes::Boxes ? boxes : field;
}

void BM_BallFrame(benchmark::State& state) {
    TempFolders folders;
    const int balls = static_cast<int>(state.range(0));
    BallField field(balls);
    const double median = MedianFrame(state, [&] { field.Frame(); });
    Medians()[balls] = median;
    state.counters["median_ms"] = median * 1e3;
    state.counters["in_flight"] = field.BallsInFlight();
    state.counters["per_ball_ns"] = balls > 0 ? median * 1e9 / balls : 0.0;
}
BENCHMARK(BM_BallFrame)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Memory far larger than the last-level cache, written between two frames so that every frame starts
// with none of the game's data cached, as a drawn frame leaves it.
void EvictCaches() {
    static std::vector<std::uint64_t> sweep(64 << 20 >> 3);
    for (std::size_t i = 0; i < sweep.size(); i += 8) {
        sweep[i] += 1;
    }
    benchmark::ClobberMemory();
}

// Times each call of `frame` with the caches evicted before it (outside the timing) and returns the
// median in seconds.
template <typename Frame>
double MedianColdFrame(benchmark::State& state, Frame&& frame) {
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        EvictCaches();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        frame();
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    return frames[frames.size() / 2];
}

// BM_BallFrame with the caches evicted before each frame (0 balls: what the rest of the frame pays
// cold). A fixed number of frames: each eviction takes longer than a frame. Reports the median frame
// and, from the runs of BM_BallFrame before it, cold over warm ("over_warm").
void BM_ColdBallFrame(benchmark::State& state) {
    TempFolders folders;
    const int balls = static_cast<int>(state.range(0));
    BallField field(balls);
    const double median = MedianColdFrame(state, [&] { field.Frame(); });
    state.counters["median_ms"] = median * 1e3;
    state.counters["per_ball_ns"] = balls > 0 ? median * 1e9 / balls : 0.0;
    if (Medians().count(balls) != 0) {
        state.counters["over_warm"] = median / Medians().at(balls);
    }
}

// The box floor's frame with the caches evicted before each one: the yardstick for BM_ColdBallFrame's
// cold over warm ("over_warm", against BM_FloorFrame's runs before it).
void BM_ColdFloorFrame(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    bench::FloorKernel<> kernel(balls);
    const double median = MedianColdFrame(state, [&] { kernel.Frame(kFrameTime); });
    state.counters["median_ms"] = median * 1e3;
    if (FloorMedians().count(balls) != 0) {
        state.counters["over_warm"] = median / FloorMedians().at(balls);
    }
}

// The same frames, a fixed number of them: a run under an instruction or cache profiler (cachegrind,
// callgrind) then does the same work every time, so that two builds compare by counts instead of by
// timings on a shared machine. The frames run in a function of their own, so that the profiler can count
// them alone (callgrind --toggle-collect=*ProfiledFrames*).
[[gnu::noinline]] void ProfiledFrames(BallField& field, benchmark::State& state) {
    for (auto _ : state) {
        field.Frame();
    }
}
void BM_BallFrameFixedCount(benchmark::State& state) {
    TempFolders folders;
    BallField field(static_cast<int>(state.range(0)));
    ProfiledFrames(field, state);
}
BENCHMARK(BM_BallFrameFixedCount)->Arg(1000)->Arg(10000)->Iterations(120)->Unit(benchmark::kMillisecond);

template <bench::FloorShapes kShapes>
void FloorFrame(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    bench::FloorKernel<kShapes> kernel(balls);
    const double median = MedianFrame(state, [&] { kernel.Frame(kFrameTime); });
    FloorMedians(kShapes)[balls] = median;
    state.counters["median_ms"] = median * 1e3;
    state.counters["per_ball_ns"] = median * 1e9 / balls;
    const double ballSteps = static_cast<double>(kernel.steps) * balls;
    state.counters["casts_per_ball_step"] = static_cast<double>(kernel.casts) / ballSteps;
    state.counters["starts_per_step"] =
        static_cast<double>(kernel.contactStarts) / static_cast<double>(std::max(1LL, kernel.steps));
}
void BM_FloorFrame(benchmark::State& state) {
    FloorFrame<bench::FloorShapes::Boxes>(state);
}
BENCHMARK(BM_FloorFrame)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
void BM_FieldShapesFloorFrame(benchmark::State& state) {
    FloorFrame<bench::FloorShapes::Field>(state);
}
BENCHMARK(BM_FieldShapesFloorFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// After the warm runs they are compared with.
BENCHMARK(BM_ColdBallFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_ColdFloorFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(400);

// The floor's frames, a fixed number of them, for the same profilers as BM_BallFrameFixedCount.
[[gnu::noinline]] void ProfiledFloorFrames(bench::FloorKernel<>& kernel, benchmark::State& state) {
    for (auto _ : state) {
        kernel.Frame(kFrameTime);
    }
}
void BM_FloorFrameFixedCount(benchmark::State& state) {
    bench::FloorKernel<> kernel(static_cast<int>(state.range(0)));
    ProfiledFloorFrames(kernel, state);
}
BENCHMARK(BM_FloorFrameFixedCount)->Arg(1000)->Arg(10000)->Iterations(120)->Unit(benchmark::kMillisecond);

// The parts of a frame with 1,000 balls, each timed alone over every ball in flight (per_ball_ns): a world
// cast along each ball's travel, the same cast through the scene's query, one contact detection pass, the
// per-frame moves (each writes its ball's physics pose), the moves with the sync that the next query
// still makes (nothing left for the balls themselves), and the per-step re-cast checks.
void BM_FramePhases(benchmark::State& state) {
    TempFolders folders;
    BallField field(1000);
    std::vector<RaycastMover*> movers;
    for (RaycastMover* mover : field.engine().scene().FindComponents<RaycastMover>()) {
        if (mover->gameObject()->activeInHierarchy() && !mover->gameObject()->IsTemplate()) {
            movers.push_back(mover);
        }
    }
    PhysicsScene* physics = field.engine().scene().Service<PhysicsScene>();
    BallFlight& flight = BallFlight::Of(field.engine().scene());
    const QueryFilter obstacles{RaycastMover::ObstacleMask, true};
    std::vector<ContactEvent> events;
    const auto phase = static_cast<int>(state.range(0));
    const char* names[] = {"world cast", "scene cast", "contacts", "moves", "moves and sync", "step checks"};
    state.SetLabel(names[phase]);
    for (auto _ : state) {
        switch (phase) {
            case 0:
                for (RaycastMover* mover : movers) {
                    benchmark::DoNotOptimize(physics->world().SphereCast(
                        mover->gameObject()->position(), RaycastMover::CastRadius, mover->moveDirection(),
                        RaycastMover::CastDistance, obstacles));
                }
                break;
            case 1:
                for (RaycastMover* mover : movers) {
                    RaycastHit hit;
                    benchmark::DoNotOptimize(Physics::SphereCast(
                        mover->gameObject()->position(), RaycastMover::CastRadius, mover->moveDirection(),
                        hit, RaycastMover::CastDistance, RaycastMover::ObstacleMask));
                }
                break;
            case 2:
                events.clear();
                physics->world().DetectContacts(events);
                break;
            case 3:
            case 4:
                flight.FrameStep();
                if (phase == 4) {
                    physics->Sync();
                }
                break;
            default:
                flight.FixedStep();
                break;
        }
    }
    state.counters["per_ball_ns"] =
        benchmark::Counter(static_cast<double>(movers.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePhases)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_BallFrameRatio(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Medians());
    }
    const auto& medians = Medians();
    if (medians.count(1000) == 0) {
        state.SkipWithError("run BM_BallFrame with 1000 balls first");
        return;
    }
    if (medians.count(10000) != 0) {
        state.counters["ratio_10k_1k"] = medians.at(10000) / medians.at(1000);
    }
    // Per-ball cost at 20,000 over that at 1,000 (linear cost gives 1), for the game and the box floor.
    const auto perBallGrowth = [](const std::map<int, double>& m) {
        return m.count(20000) != 0 && m.count(1000) != 0 ? m.at(20000) / 20.0 / m.at(1000) : 0.0;
    };
    state.counters["per_ball_20k_over_1k"] = perBallGrowth(medians);
    state.counters["floor_per_ball_20k_over_1k"] = perBallGrowth(FloorMedians());
    for (const int balls : {1000, 10000, 20000}) {
        if (medians.count(balls) == 0) {
            continue;
        }
        const std::string count = std::to_string(balls / 1000) + "k";
        if (FloorMedians().count(balls) != 0) {
            state.counters["over_floor_" + count] = medians.at(balls) / FloorMedians().at(balls);
        }
        const auto& field = FloorMedians(bench::FloorShapes::Field);
        if (field.count(balls) != 0) {
            state.counters["over_shapes_floor_" + count] = medians.at(balls) / field.at(balls);
        }
    }
}
BENCHMARK(BM_BallFrameRatio)->Iterations(1);

// The frames of an autoplayed game (seed 7, the built-in player) in which a round ends: the rows advance
// and the progress record is handed to the writer to be encoded and saved. Reports their median, 99th
// percentile and slowest ("round_end_*_ms") beside the median of all frames.
void BM_RoundEndFrame(benchmark::State& state) {
    TempFolders folders;
    EngineLog::SilenceConsole();
    SeedAllRandomSources(7);
    ScriptedInput input;
    std::unique_ptr<Engine> engine = CreateHeadlessEngine(kScene, &input);
    engine->Start();
    SimplePlayer player(7);
    bool roundEnded = false;
    const SubscriptionToken token =
        GameLogicEvents::RoundComplitedEvent.Subscribe([&](int, int) { roundEnded = true; });
    std::vector<double> roundEnds;
    std::vector<double> all;
    for (auto _ : state) {
        roundEnded = false;
        player.BeforeFrame(*engine, input);
        const auto start = std::chrono::steady_clock::now();
        engine->Step(kFrameTime);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        all.push_back(seconds);
        if (roundEnded) {
            roundEnds.push_back(seconds);
        }
    }
    GameLogicEvents::RoundComplitedEvent.Unsubscribe(token);
    engine->Quit();
    if (roundEnds.empty()) {
        state.SkipWithError("no round ended");
        return;
    }
    std::sort(roundEnds.begin(), roundEnds.end());
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    state.counters["round_ends"] = static_cast<double>(roundEnds.size());
    state.counters["round_end_median_ms"] = roundEnds[roundEnds.size() / 2] * 1e3;
    state.counters["round_end_p99_ms"] = roundEnds[(roundEnds.size() - 1) * 99 / 100] * 1e3;
    state.counters["round_end_max_ms"] = roundEnds.back() * 1e3;
    state.counters["frame_median_ms"] = all[all.size() / 2] * 1e3;
}
BENCHMARK(BM_RoundEndFrame)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Autoplayed rounds through the runner's own loop (seed 7), in-process: rounds/s is items_per_second.
void BM_AutoplayRounds(benchmark::State& state) {
    TempFolders folders;
    const std::string rounds = std::to_string(state.range(0));
    int run = 0;
    for (auto _ : state) {
        const fs::path data = folders.root() / ("data" + std::to_string(run));
        const fs::path config = folders.root() / ("config" + std::to_string(run++));
        // The simple player: the planner's own cost has a benchmark of its own (planner.cpp).
        const char* argv[] = {
            "volley",   "--headless",   "--autoplay", "--player",   "simple",       "--seed",      "7",
            "--rounds", rounds.c_str(), "--data-dir", data.c_str(), "--config-dir", config.c_str()};
        std::istringstream in;
        std::ostringstream out, err;
        if (RunCommandLine(static_cast<int>(std::size(argv)), argv, in, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AutoplayRounds)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace volley
