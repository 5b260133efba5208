// A game played in the window, recorded, and replayed headless: the replay ends with the window run's
// report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/replay/recording_format.h"
#include "app/run_volley.h"
#include "platform/core/log.h"
#include "window/window_fixture.h"

namespace volley::test_support {
namespace {

TEST(WindowRecording, AScriptedWindowGameReplaysHeadlessToTheSameReport) {
    EngineLog::SilenceConsole();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (!XvfbDisplay::Instance().ok()) {
        GTEST_SKIP() << "no X server for the window tests: " << XvfbDisplay::Instance().error();
    }
    TempDataFolders folders{"volley-window-recording"};
    const std::filesystem::path script = folders.root() / "play.txt";
    std::ofstream(script) << "0.2 click ResumeButton\n"
                             "0.5 down world 2 6\n"
                             "0.6 move world 1.2 7\n"
                             "0.8 up world 1.2 7\n"
                             "3.0 down world 5 8\n"
                             "3.2 up world 5 8\n";
    const std::string file = (folders.root() / "window.vrec").string();
    const RunResult windowed = RunVolley(
        {"--seed", "11", "--input", script.string(), "--seconds", "6", "--size", "540x960", "--report", "-",
         "--record", file, "--data-dir", folders.data().string(), "--config-dir", folders.config().string()});
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    std::ifstream bytes(file, std::ios::binary);
    const Recording recording =
        ParseRecording(std::string(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()));
    EXPECT_TRUE(recording.complete);
    EXPECT_EQ(recording.header.origin, "input script");
    EXPECT_EQ(recording.header.screenWidth, 540);
    EXPECT_EQ(recording.header.screenHeight, 960);

    const RunResult replay = RunVolley({"--headless", "--replay", file, "--report", "-"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, windowed.out);
    EngineLog::SetConsoleLevel(LogType::Warning);
}

}  // namespace
}  // namespace volley::test_support
