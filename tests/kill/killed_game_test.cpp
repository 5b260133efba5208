// A game autoplaying in a child process is killed (SIGKILL) at random moments. After each kill the save
// file and the preference file must read, and hold a state that the same seeded game really had; once
// the game has run again in that folder, no temporary file of an interrupted write may be left.
// VOLLEY_KILL_COUNT sets the number of kills (default 200), VOLLEY_KILL_JOBS the games killed at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless_runner.h"
#include "fuzz/targets/save_file_codec.h"
#include "game/session/progress_data.h"
#include "platform/core/log.h"
#include "save/save_game.h"
#include "save/save_game_json_serializer.h"
#include "support/quiet_child.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

constexpr std::uint64_t Seed = 11;
constexpr int Rounds = 4;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The record's text without the registration day, which is the wall-clock time of the first launch.
std::string Comparable(ProgressData record) {
    record.RegistrationDay = DateTime::MinValue();
    SaveGameJsonSerializer serializer;
    std::string text;
    serializer.Serialize(record, text, TextEncoding::Utf8());
    return text;
}

// Every state the seeded game saves, and the preference file it ends with, from an uninterrupted run.
struct Reference {
    std::set<std::string> records;
    std::string preferences;
};

Reference PlayUninterrupted() {
    test_support::TempDataFolders folders("volley-kill-reference");
    Reference reference;
    struct Recorder {
        Reference* reference;
        void OnSaved(const SaveObject& object, const std::string&) {
            if (const ProgressData* record = object.Get<ProgressData>()) {
                reference->records.insert(Comparable(*record));
            }
        }
    } recorder{&reference};
    SaveGame::SavedEvent.Subscribe(&recorder, &Recorder::OnSaved);
    RunOptions options;
    options.headless = true;
    options.scene = VOLLEY_DEFAULT_SCENE;
    options.assetsDir = std::filesystem::path(VOLLEY_DEFAULT_SCENE).parent_path().parent_path().string();
    options.autoplay = true;
    options.seed = Seed;
    options.rounds = Rounds;
    options.dataDir = folders.data().string();
    options.configDir = folders.config().string();
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(options, out, err), 0) << err.str();
    SaveGame::SavedEvent.Unsubscribe(&recorder, &Recorder::OnSaved);
    reference.preferences = ReadBytes(folders.config() / "prefs.json");
    return reference;
}

pid_t Launch(const std::filesystem::path& root, int rounds) {
    return test_support::SpawnQuietly(
        VOLLEY_BINARY,
        {"--headless", "--autoplay", "--seed", std::to_string(Seed), "--rounds", std::to_string(rounds),
         "--data-dir", (root / "data").string(), "--config-dir", (root / "config").string()});
}

int WaitFor(pid_t pid) {
    return test_support::WaitForExit(pid);
}

std::vector<std::string> TemporaryFiles(const std::filesystem::path& root) {
    std::vector<std::string> found;
    if (!std::filesystem::exists(root)) {
        return found;  // killed before it made its folders
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

struct Outcome {
    std::mutex lock;
    std::vector<std::string> faults;
    std::vector<std::string> leftovers;
    std::atomic<int> withSave{0};
    std::atomic<int> withTemporaryFile{0};

    void Fault(const std::string& text) {
        std::lock_guard guard(lock);
        faults.push_back(text);
    }
};

// What a killed game left: a save that reads and was a state of the game, a preference file that
// the game wrote whole.
// `resumed`: the game ran again after the kill and played on from the state it found.
void CheckKilledState(const std::filesystem::path& root, const Reference& reference, Outcome& outcome,
                      const std::string& trial, bool resumed) {
    const std::filesystem::path save = root / "data/ProgressData@";
    if (std::filesystem::exists(save)) {
        ++outcome.withSave;
        const std::optional<std::string> json = fuzz::DecodeSaveFile(ReadBytes(save));
        SaveGameJsonSerializer serializer;
        const std::optional<ProgressData> record =
            json ? serializer.Deserialize<ProgressData>(*json, TextEncoding::Utf8()) : std::nullopt;
        if (!record) {
            outcome.Fault(trial + ": the save does not read");
        } else if (!resumed && !reference.records.contains(Comparable(*record))) {
            outcome.Fault(trial + ": the save holds a state the game never had: " + *json);
        }
    }
    const std::filesystem::path preferences = root / "config/prefs.json";
    if (!resumed && std::filesystem::exists(preferences) && ReadBytes(preferences) != reference.preferences) {
        outcome.Fault(trial + ": the preference file is not one the game wrote: " + ReadBytes(preferences));
    }
    for (const char* aside : {"data/ProgressData@.unreadable", "config/prefs.json.unreadable"}) {
        if (std::filesystem::exists(root / aside)) {
            outcome.Fault(trial + ": the next launch would find an unreadable file (" + aside + ")");
        }
    }
}

class KilledGame : public testing::Test {
  protected:
    static void SetUpTestSuite() { EngineLog::SilenceConsole(); }
};

TEST_F(KilledGame, LeavesASaveAndPreferencesThatTheGameReallyHad) {
    const Reference reference = PlayUninterrupted();
    ASSERT_GE(reference.records.size(), 2u);
    ASSERT_FALSE(reference.preferences.empty());
    const int kills = EnvInt("VOLLEY_KILL_COUNT", 200);
    const int jobs = std::max(1, EnvInt("VOLLEY_KILL_JOBS", 8));

    test_support::TempDataFolders scratch("volley-kill");
    // How long the game takes to play its rounds when nobody stops it; kills fall anywhere in that time.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitFor(Launch(scratch.root() / "timing", Rounds)), 0);
    const auto runTime = std::chrono::steady_clock::now() - started;
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count();

    Outcome outcome;
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int job = 0; job < jobs; ++job) {
        workers.emplace_back([&, job] {
            std::mt19937_64 random(Seed * 1000 + static_cast<std::uint64_t>(job));
            for (int trial = next++; trial < kills; trial = next++) {
                const std::filesystem::path root = scratch.root() / ("kill" + std::to_string(trial));
                const pid_t game = Launch(root, Rounds);
                if (game < 0) {
                    outcome.Fault("cannot start the game");
                    return;
                }
                const auto delay = std::uniform_int_distribution<long long>(0, longest)(random);
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
                kill(game, SIGKILL);
                WaitFor(game);
                const std::string name =
                    "kill " + std::to_string(trial) + " after " + std::to_string(delay) + " us";
                CheckKilledState(root, reference, outcome, name, false);
                if (!TemporaryFiles(root).empty()) {
                    ++outcome.withTemporaryFile;
                    // The next launch plays a round, so that both stores write there again.
                    WaitFor(Launch(root, 1));
                    CheckKilledState(root, reference, outcome, name + ", launched again", true);
                    for (const std::string& file : TemporaryFiles(root)) {
                        std::lock_guard guard(outcome.lock);
                        outcome.leftovers.push_back(name + ": " + file);
                    }
                }
                std::error_code ignored;
                std::filesystem::remove_all(root, ignored);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::printf(
        "%d kills over %lld us of play: %d left a save, %d left a temporary file; %zu temporary "
        "files were still there after the next launch\n",
        kills, static_cast<long long>(longest), outcome.withSave.load(), outcome.withTemporaryFile.load(),
        outcome.leftovers.size());
    EXPECT_TRUE(outcome.faults.empty())
        << outcome.faults.size() << " faults, the first: " << outcome.faults[0];
    // The store removes the temporary files of interrupted writes when it next writes there.
    EXPECT_TRUE(outcome.leftovers.empty())
        << outcome.leftovers.size() << " left, the first: " << outcome.leftovers[0];
}

}  // namespace
}  // namespace volley
