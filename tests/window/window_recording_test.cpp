// Games played in the window, recorded, and replayed headless: the replay ends with the window run's
// report; a person's launches are kept in the data folder, the newest few of them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/replay/recording_format.h"
#include "app/run_volley.h"
#include "platform/core/log.h"
#include "window/program_in_window.h"
#include "window/wall_clock_keys.h"
#include "window/window_fixture.h"

namespace volley::test_support {
namespace {

using WindowRecording = ProgramInWindowTest;

TEST_F(WindowRecording, AScriptedWindowGameReplaysHeadlessToTheSameReport) {
    TempDataFolders folders{"volley-window-recording"};
    const std::filesystem::path script = folders.root() / "play.txt";
    std::ofstream(script) << "0.2 click ResumeButton\n"
                             "0.5 down world 2 6\n"
                             "0.6 move world 1.2 7\n"
                             "0.8 up world 1.2 7\n"
                             "3.0 down world 5 8\n"
                             "3.2 up world 5 8\n";
    const std::string file = (folders.root() / "window.vrec").string();
    // The recording is made alongside the report, so both describe the same run.
    const RunResult windowed = RunVolley(
        {"--seed", "11", "--input", script.string(), "--seconds", "6", "--size", "540x960", "--report", "-",
         "--record", file, "--data-dir", folders.data().string(), "--config-dir", folders.config().string()});
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    // Binary mode, so that no byte of the recording is changed on reading.
    std::ifstream bytes(file, std::ios::binary);
    const Recording recording =
        ParseRecording(std::string(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()));
    EXPECT_TRUE(recording.complete);
    EXPECT_EQ(recording.header.origin, "input script");
    EXPECT_EQ(recording.header.screenWidth, 540);
    EXPECT_EQ(recording.header.screenHeight, 960);

    // Only the file is given: seed, size, script and length are not repeated, so the replay
    // depends on the recording for everything that shaped the game.
    const RunResult replay = RunVolley({"--headless", "--replay", file, "--report", "-"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    // The whole report must match as text, not just chosen fields.
    EXPECT_EQ(replay.out, windowed.out);
}

TEST_F(WindowRecording, APersonsLaunchesAreKeptTheNewestFewOfThem) {
    TempDataFolders folders{"volley-window-kept"};
    // Written before the first launch, so that each of the three starts with a limit of two kept
    // recordings.
    std::ofstream(folders.config() / "prefs.json")
        << R"({"floats": {}, "ints": {"ReplaysKept": 2}, "strings": {}})";
    const std::filesystem::path replays = folders.data() / "Replays";
    std::vector<std::string> kept;
    // All launches share the same folders, so recordings pile up from one to the next. No script
    // and no recording file are named: the program keeps these by itself.
    for (int launch = 0; launch < 3; ++launch) {
        const RunResult run =
            RunVolley({"--seconds", "0.3", "--size", "270x480", "--report", "-", "--data-dir",
                       folders.data().string(), "--config-dir", folders.config().string()});
        ASSERT_EQ(run.status, 0) << run.err;
        kept.clear();
        for (const auto& entry : std::filesystem::directory_iterator(replays)) {
            kept.push_back(entry.path().string());
        }
        // One file after the first launch, two after the second, and still two after the third,
        // which must push one out.
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(std::min(launch + 1, 2)));
    }
    // The newest replays headless: a person's (here idle) game, at the window's own frame times.
    std::sort(kept.begin(), kept.end());
    // Directory entries come in no fixed order, hence the sort; the last name is taken as the
    // newest, so the test depends on file names that sort by age.
    const RunResult replay = RunVolley({"--headless", "--replay", kept.back(), "--report", "-"});
    EXPECT_EQ(replay.status, 0) << replay.err;
    std::ifstream bytes(kept.back(), std::ios::binary);
    const Recording recording =
        ParseRecording(std::string(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()));
    // A game without a script is marked differently from the scripted one above, whose origin is
    // "input script".
    EXPECT_EQ(recording.header.origin, "window");
    EXPECT_TRUE(recording.complete);
}

// A person's game in the window at the window's own, uneven frame times: keys pressed from another
// thread at moments of the wall clock while two more threads load the machine. The replay plays the
// recorded frame times and reaches the same field.
TEST_F(WindowRecording, APersonsGameUnderLoadReplaysToTheSameField) {
    TempDataFolders folders{"volley-window-load"};
    const std::string file = (folders.root() / "person.vrec").string();
    // Read by the load threads while this thread sets it, so it has to be atomic.
    std::atomic<bool> done{false};
    std::vector<std::thread> load;
    for (int i = 0; i < 2; ++i) {
        load.emplace_back([&done] {
            // Volatile keeps the compiler from removing a sum that nobody reads, which would leave
            // the thread without its load.
            volatile double sink = 0.0;
            while (!done) {
                for (int k = 0; k < 100000; ++k) {
                    sink = sink + k * 0.5;
                }
            }
        });
    }
    // Esc resumes from the pause panel; Left turns the aim; Space launches, twice.
    const std::vector<WallClockKeys::Key> keys = {
        {0.8, SDLK_ESCAPE}, {1.4, SDLK_LEFT}, {1.5, SDLK_LEFT}, {1.7, SDLK_SPACE}, {5.0, SDLK_SPACE}};
    // Created before the run because RunVolley blocks until the game ends; the thread waits for
    // the video by itself. Each key takes 120 ms, so the second Left, due at 1.5 s, is pressed at
    // about 1.52 s, once the first is through. The last Space leaves about three seconds of play.
    WallClockKeys person(keys, std::chrono::milliseconds(0));
    const RunResult windowed =
        RunVolley({"--seconds", "8", "--size", "540x960", "--report", "-", "--record", file, "--data-dir",
                   folders.data().string(), "--config-dir", folders.config().string()});
    // The threads are ended before the first ASSERT: a failed one returns at once, and destroying
    // a load thread that is still joinable would end the whole test program.
    done = true;
    person.Stop();
    for (std::thread& thread : load) {
        thread.join();
    }
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    std::ifstream bytes(file, std::ios::binary);
    const Recording recording =
        ParseRecording(std::string(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()));
    // Collects the distinct frame times; a fixed step would leave a single value here. Frames that
    // carry no time of their own are passed over.
    std::set<double> frameTimes;
    for (const RecordedFrame& frame : recording.frames) {
        if (frame.frameSeconds) {
            frameTimes.insert(*frame.frameSeconds);
        }
    }
    EXPECT_GT(frameTimes.size(), 20u) << "the frames were paced by the window's clock";

    const RunResult replay = RunVolley({"--headless", "--replay", file, "--report", "-"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    nlohmann::json original = nlohmann::json::parse(windowed.out);
    nlohmann::json replayed = nlohmann::json::parse(replay.out);
    // Without a volley the comparison could pass on a game that the keys never reached. At least
    // one is asked for, since the load decides when the second Space arrives.
    EXPECT_GE(original.at("volleys").get<int>(), 1) << windowed.out;
    // Equal frame and physics step counts show that the replay took the same steps, beyond ending
    // in a similar field. A field absent from either report throws in at() and fails the test.
    for (const char* field : {"round", "ballsCount", "score", "items", "launcher", "volleys", "frames",
                              "physicsSteps", "isGameOver", "pausePanelVisible"}) {
        EXPECT_EQ(replayed.at(field), original.at(field)) << field;
    }
}

}  // namespace
}  // namespace volley::test_support
