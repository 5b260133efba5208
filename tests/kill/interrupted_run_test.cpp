// A headless game stopped by SIGTERM or SIGINT (a batch system's stop, Ctrl-C in a shell) ends the way a
// finished run does, then dies by that same signal: the report is written and says so, the preferences
// are written as quitting writes them, and the parent sees the signal (a shell shows 143 or 130).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/quiet_child.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

pid_t LaunchLongRun(const fs::path& root) {
    return test_support::SpawnQuietly(
        VOLLEY_BINARY, {"--headless", "--autoplay", "--seed", "11", "--seconds", "100000", "--report",
                        (root / "report.json").string(), "--data-dir", (root / "data").string(),
                        "--config-dir", (root / "config").string()});
}

bool WaitForFile(const fs::path& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(InterruptedRun, WritesItsReportAndPreferencesAndEndsByTheSameSignal) {
    struct Case {
        int signal;
        const char* name;
    };
    for (const Case& c : {Case{SIGTERM, "SIGTERM"}, Case{SIGINT, "SIGINT"}}) {
        test_support::TempDataFolders folders("volley-interrupted");
        const fs::path preferences = folders.config() / "prefs.json";
        const pid_t game = LaunchLongRun(folders.root());
        ASSERT_GT(game, 0);
        // A round completed: the game is well into its run, and its preferences were written once.
        ASSERT_TRUE(WaitForFile(folders.data() / "ProgressData@")) << c.name;
        ASSERT_TRUE(WaitForFile(preferences)) << c.name;
        // Nothing changes a preference in this run, so only the quit path writes the file again.
        fs::remove(preferences);
        kill(game, c.signal);
        const int status = test_support::WaitForExit(game);

        ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;
        std::ifstream file(folders.root() / "report.json");
        const nlohmann::json report = nlohmann::json::parse(file, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << c.name;
        EXPECT_EQ(report.value("interrupted", ""), c.name);
        EXPECT_GE(report.value("roundsCompleted", 0), 1) << c.name;
        EXPECT_TRUE(fs::exists(preferences)) << c.name;
    }
}

}  // namespace
}  // namespace volley
