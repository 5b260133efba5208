// Long runs that show whether memory grows with play.
//
// BM_SoakRounds: the shipped game autoplayed for VOLLEY_SOAK_ROUNDS completed rounds (default 10,000),
// over as many new games as the player loses. Counters: resident memory (MB) after the first round and
// at the end, and the slope of resident memory over the second half of the rounds (KB per 1,000
// rounds, by least squares over samples every 100 rounds). Flat means no growth with play.
//
// BM_SceneReloads: VOLLEY_SOAK_RELOADS reloads of the shipped scene (default 2,000), each after a few
// frames of play. Counters as above, per 1,000 reloads. In the debug build (AddressSanitizer) run it with
// ASAN_OPTIONS=detect_leaks=1: the leak checker runs after the reloads and fails the run on a leak.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/autoplayer.h"
#include "app/core/game_setup.h"
#include "app/core/run_stats.h"
#include "game/fx/fx_stats.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/headless/scripted_input.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"

// Present when the leak checker is linked in (the debug build); null otherwise.
extern "C" __attribute__((weak)) int __lsan_do_recoverable_leak_check();

namespace volley {
namespace {

long long EnvCount(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0.0 ? 0.0 : (n * sxy - sx * sy) / d;
}

// A game in private folders that are removed at the end.
class SoakGame {
  public:
    SoakGame() {
        char pattern[] = "/tmp/volley-soak-XXXXXX";
        _root = mkdtemp(pattern);
        Application::SetPersistentDataPath(_root + "/data");
        Application::SetConfigPath(_root + "/config");
        PlayerPrefs::Reload();
        EngineLog::SilenceConsole();
        SeedAllRandomSources(5);
        FxStats::Reset();
        engine = CreateHeadlessEngine(VOLLEY_DEFAULT_SCENE, &input);
        engine->Start();
    }
    ~SoakGame() {
        stats.Detach();
        engine->Quit();
        engine.reset();
        std::system(("rm -rf '" + _root + "'").c_str());
    }
    void Frame() {
        player.BeforeFrame(*engine, input);
        engine->Step(1.0 / 60.0);
        stats.AfterFrame(*engine);
    }

    ScriptedInput input;
    SimplePlayer player{5};
    std::unique_ptr<Engine> engine;
    RunStats stats;

  private:
    std::string _root;
};

struct Growth {
    std::vector<double> at, megabytes;
    void Sample(double when) {
        at.push_back(when);
        megabytes.push_back(ResidentMegabytes());
    }
    // KB per 1,000 steps over the second half of the samples.
    double SecondHalfSlope() const {
        const std::size_t half = at.size() / 2;
        const std::vector<double> x(at.begin() + static_cast<long>(half), at.end());
        const std::vector<double> y(megabytes.begin() + static_cast<long>(half), megabytes.end());
        return Slope(x, y) * 1024.0 * 1000.0;
    }
};

void Report(benchmark::State& state, const Growth& growth) {
    state.counters["rss_start_MB"] = growth.megabytes.front();
    state.counters["rss_end_MB"] = growth.megabytes.back();
    state.counters["slope_KB_per_1000"] = growth.SecondHalfSlope();
}

void BM_SoakRounds(benchmark::State& state) {
    const long long rounds = EnvCount("VOLLEY_SOAK_ROUNDS", 10000);
    for (auto _ : state) {
        SoakGame game;
        Growth growth;
        while (game.stats.roundsCompleted < 1) {
            game.Frame();
        }
        growth.Sample(1.0);
        long long nextSample = 100;
        while (game.stats.roundsCompleted < rounds) {
            game.Frame();
            if (game.stats.roundsCompleted >= nextSample) {
                growth.Sample(static_cast<double>(game.stats.roundsCompleted));
                nextSample += 100;
            }
        }
        growth.Sample(static_cast<double>(rounds));
        Report(state, growth);
        state.counters["rounds"] = static_cast<double>(game.stats.roundsCompleted);
        state.counters["game_overs"] = static_cast<double>(game.stats.gameOvers);
    }
}
BENCHMARK(BM_SoakRounds)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SceneReloads(benchmark::State& state) {
    const long long reloads = EnvCount("VOLLEY_SOAK_RELOADS", 2000);
    for (auto _ : state) {
        SoakGame game;
        Growth growth;
        for (long long reload = 0; reload < reloads; ++reload) {
            for (int frame = 0; frame < 3; ++frame) {
                game.Frame();
            }
            game.engine->RequestReload();
            game.Frame();
            if (reload == 0 || (reload + 1) % 50 == 0) {
                growth.Sample(static_cast<double>(reload + 1));
            }
        }
        Report(state, growth);
        state.counters["reloads"] = static_cast<double>(reloads);
    }
    // With the leak checker linked in, check now, while the reloads are the last thing that ran.
    if (__lsan_do_recoverable_leak_check != nullptr && __lsan_do_recoverable_leak_check() != 0) {
        state.SkipWithError("the leak checker found leaks after the reloads");
    }
}
BENCHMARK(BM_SceneReloads)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace volley
