// The progress record saved and loaded as the game does it (JSON, simple encoder, atomic file), with a
// full field of 56 items. Budget: save plus load within 5 ms.
//
// EncodedSave56Items and PreferencesAtPause time what the calling thread (the game's frame) spends on a
// save and on the preference write of a pause; the writer thread's share follows outside the timing, so
// that every call finds the writer idle, as a round end or a pause in play does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "game/session/progress_data.h"
#include "platform/core/log.h"
#include "platform/services/background_flush.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "save/save_game.h"

namespace volley {
namespace {

// Times saving and loading one progress record, together and then each on its own, so a slow pair
// can be traced to one side. Every benchmark builds its record here before its timed loop, so only
// the store calls are measured. The fixture gives each run its own temporary data folder and
// deletes it afterwards.
ProgressData FullRecord() {
    ProgressData record;
    record.Round = 40;
    record.BestRound = 41;
    record.BallsCount = 38;
    record.SessionCount = 12;
    record.RegistrationDay = DateTime::FromParts({2024, 3, 1, 9, 15, 0, 0}, DateTimeKind::Utc);
    for (int i = 0; i < 56; ++i) {
        // Integer division starts a new row every eight items, so 56 items fill seven rows. For i
        // = 13 the type is 3, the position (5, 0.5, 2.5) and the last value 53.
        record.ItemData.emplace_back(static_cast<ItemType>(i % 5),
                                     Vector3(static_cast<float>(i % 8), 0.5f, 1.5f + i / 8), 40 + i);
    }
    return record;
}

class SaveStoreFixture : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State&) override {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/volley-bench-save-XXXXXX";
        root = mkdtemp(pattern);
        Application::SetPersistentDataPath(root.string());
        EngineLog::SilenceConsole();
    }
    void TearDown(benchmark::State&) override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

BENCHMARK_DEFINE_F(SaveStoreFixture, EncodedSaveAndLoad56Items)(benchmark::State& state) {
    const ProgressData record = FullRecord();
    for (auto _ : state) {
        SaveGame::Save("ProgressData@", record, true);
        ProgressData loaded = SaveGame::Load("ProgressData@", ProgressData{}, true);
        // Keeps the compiler from discarding the loaded record as unused.
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK_REGISTER_F(SaveStoreFixture, EncodedSaveAndLoad56Items)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(SaveStoreFixture, EncodedSave56Items)(benchmark::State& state) {
    const ProgressData record = FullRecord();
    SaveGame::Encoder().Prepare();  // as the game does at launch
    for (auto _ : state) {
        SaveGame::Save("ProgressData@", record, true);
        state.PauseTiming();
        BackgroundFlush::WaitForPendingWrites();
        state.ResumeTiming();
    }
}
BENCHMARK_REGISTER_F(SaveStoreFixture, EncodedSave56Items)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(SaveStoreFixture, EncodedLoad56Items)(benchmark::State& state) {
    // Runs once outside the timed loop, under the same key and flag as the loads, so they have a
    // record to read.
    SaveGame::Save("ProgressData@", FullRecord(), true);
    for (auto _ : state) {
        ProgressData loaded = SaveGame::Load("ProgressData@", ProgressData{}, true);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK_REGISTER_F(SaveStoreFixture, EncodedLoad56Items)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(SaveStoreFixture, PreferencesAtPause)(benchmark::State& state) {
    Application::SetConfigPath((root / "config").string());
    PlayerPrefs::Reload();
    int change = 0;
    for (auto _ : state) {
        PlayerPrefs::SetFloat("SFXVolume", static_cast<float>(++change % 100) / 100.0f);
        PlayerPrefs::TrySave();
        state.PauseTiming();
        BackgroundFlush::WaitForPendingWrites();
        state.ResumeTiming();
    }
}
BENCHMARK_REGISTER_F(SaveStoreFixture, PreferencesAtPause)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace volley
