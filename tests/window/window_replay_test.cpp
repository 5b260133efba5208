// A recording played in the window with the viewer's keys, pressed from another thread as a person
// would: faster, pause, a frame at a time, back, from the start, ahead. What the viewer says after each
// key tells where the replay is.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/replay/recording_format.h"
#include "app/run_volley.h"
#include "app/window_replay.h"
#include "platform/core/log.h"
#include "window/program_in_window.h"
#include "window/wall_clock_keys.h"
#include "window/window_fixture.h"

namespace volley::test_support {
namespace {

using WindowReplay = ProgramInWindowTest;

struct Said {
    long long frame = 0;
    std::string speed;
    bool paused = false;
    std::string what;
};

// "volley: replay: frame 482 of 635, 8x, paused: one frame"
std::vector<Said> ViewerLines(const std::string& err) {
    std::vector<Said> lines;
    const std::regex line(R"(volley: replay: frame (\d+) of \d+, ([0-9.]+)x(, paused)?: ([a-z ]+))");
    for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it) {
        lines.push_back(Said{std::stoll((*it)[1]), (*it)[2], (*it)[3].matched, (*it)[4]});
    }
    return lines;
}

TEST_F(WindowReplay, TheViewersKeysPauseStepSpeedUpAndSeek) {
    TempDataFolders folders{"volley-window-replay"};
    const std::string file = (folders.root() / "game.vrec").string();
    // About ten seconds of the simple player at the headless frame time of 1/60 s.
    ASSERT_EQ(RunVolley({"--headless", "--autoplay", "--player", "simple", "--seed", "3", "--rounds", "6",
                         "--record", file, "--data-dir", folders.data().string(), "--config-dir",
                         folders.config().string()})
                  .status,
              0);

    const std::vector<WallClockKeys::Key> keys = {
        {0.0, SDLK_PLUS},   {0.05, SDLK_PLUS}, {0.1, SDLK_PLUS}, {1.0, SDLK_SPACE}, {1.3, SDLK_PERIOD},
        {1.5, SDLK_PERIOD}, {1.8, SDLK_LEFT},  {2.3, SDLK_HOME}, {2.6, SDLK_RIGHT}, {3.2, SDLK_ESCAPE}};
    WallClockKeys person(keys, std::chrono::milliseconds(500));
    const RunResult watched = RunVolley({"--replay", file});
    person.Stop();
    EngineLog::SetConsoleLevel(LogType::Warning);
    ASSERT_EQ(watched.status, 0) << watched.err;

    const std::vector<Said> said = ViewerLines(watched.err);
    std::vector<std::string> whats;
    for (const Said& line : said) {
        whats.push_back(line.what);
    }
    const std::vector<std::string> expected = {"playing",   "faster",    "faster", "faster",         "paused",
                                               "one frame", "one frame", "back",   "from the start", "ahead"};
    ASSERT_EQ(whats, expected) << watched.err;
    EXPECT_EQ(said[1].speed, "2");
    EXPECT_EQ(said[3].speed, "8");
    const long long paused = said[4].frame;
    EXPECT_TRUE(said[4].paused);
    EXPECT_GT(paused, 60) << "it played on at 8x before the pause";
    EXPECT_EQ(said[5].frame, paused + 1);
    EXPECT_EQ(said[6].frame, paused + 2);
    // Five seconds of 1/60 s frames back, from the start again; the start; five seconds ahead.
    EXPECT_NEAR(static_cast<double>(said[7].frame), std::max(0.0, static_cast<double>(paused + 2 - 300)),
                1.0);
    EXPECT_LE(said[8].frame, 1);
    EXPECT_NEAR(static_cast<double>(said[9].frame), static_cast<double>(said[8].frame + 300), 1.0);
    EXPECT_TRUE(said[9].paused) << "seeking keeps the replay paused";
}

// A person's game in the window, the second launch: E writes the game so far into the Downloads folder
// as a file to send, without the player's own data, and that file plays to where it was exported.
TEST_F(WindowReplay, APersonExportsTheGameSoFar) {
    TempDataFolders folders{"volley-window-export"};
    const std::filesystem::path downloads = folders.root() / "home" / "Downloads";
    std::filesystem::create_directories(downloads);
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", (folders.root() / "home").c_str(), 1);
    ASSERT_EQ(RunVolley({"--headless", "--autoplay", "--player", "simple", "--seed", "5", "--rounds", "2",
                         "--data-dir", folders.data().string(), "--config-dir", folders.config().string()})
                  .status,
              0);
    // Esc resumes from the pause panel, Space launches, Esc pauses again; then E. The keys come on the
    // wall clock, so they leave a loaded machine's slow frames room between them.
    const std::vector<WallClockKeys::Key> keys = {
        {0.0, SDLK_ESCAPE}, {0.8, SDLK_SPACE}, {2.6, SDLK_ESCAPE}, {3.6, SDLK_e}};
    WallClockKeys person(keys, std::chrono::milliseconds(1000));
    const RunResult played = RunVolley({"--seconds", "6", "--size", "540x960", "--report", "-", "--data-dir",
                                        folders.data().string(), "--config-dir", folders.config().string()});
    person.Stop();
    setenv("HOME", home.c_str(), 1);
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string& err = played.err;
    std::smatch exported;
    ASSERT_TRUE(std::regex_search(err, exported, std::regex("volley: the replay of this game is in (.+)\n")))
        << err;
    const std::filesystem::path file = exported[1].str();
    EXPECT_EQ(file.parent_path(), downloads);
    EXPECT_EQ(file.extension(), ".vrec");

    std::ifstream bytes(file, std::ios::binary);
    const Recording recording =
        ParseRecording(std::string(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()));
    EXPECT_EQ(recording.header.origin, "window");
    ASSERT_TRUE(recording.header.save.has_value());
    EXPECT_EQ(recording.header.save->find("SessionCount"), std::string::npos) << *recording.header.save;
    const RunResult replay = RunVolley({"--headless", "--replay", file.string(), "--report", "-"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    const nlohmann::json end = nlohmann::json::parse(replay.out);
    EXPECT_EQ(end.at("volleys"), 1) << "the exported game holds the volley";
    EXPECT_EQ(end.at("pausePanelVisible"), true) << "and ends paused, where it was exported";
}

// "Watch replay": the game so far plays in a window and a process of its own, which goes on until the
// game closes, and then closes with it.
TEST_F(WindowReplay, AWatchedReplayRunsBesideTheGameAndClosesWithIt) {
    TempDataFolders folders{"volley-window-watch"};
    const std::string file = (folders.root() / "game.vrec").string();
    ASSERT_EQ(RunVolley({"--headless", "--autoplay", "--player", "simple", "--seed", "3", "--rounds", "3",
                         "--record", file, "--data-dir", folders.data().string(), "--config-dir",
                         folders.config().string()})
                  .status,
              0);
    std::string error;
    {
        ReplayWindows watching(VOLLEY_EXECUTABLE);
        ASSERT_TRUE(watching.Start(file, error)) << error;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        watching.Reap();
        EXPECT_EQ(watching.running(), 1u) << "the replay plays on (it waits at its end for its viewer)";
    }
    ReplayWindows broken("/nonexistent/volley");
    EXPECT_FALSE(broken.Start(file, error));
    EXPECT_NE(error.find("cannot start /nonexistent/volley"), std::string::npos) << error;
}

}  // namespace
}  // namespace volley::test_support
