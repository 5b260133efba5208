// The headless runner on the shipped scene, in-process through the command line: autoplay, the
// report, and replayed input scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run_volley.h"
#include "platform/core/log.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

using Result = test_support::RunResult;

// Drives the headless game with autoplay or small input scripts and checks the JSON report it
// prints, or the exit status 2 and the message it gives for a bad script. A test writes its script
// if it needs one, calls Run, and hands the result to ParseReport when success is expected. Run
// empties the data and configuration folders each time, so no save or setting passes from one run
// to the next, even within a test. That fresh start is what lets the tests expect exact rounds and
// identical reports.
class RunnerTest : public ::testing::Test {
  protected:
    // The console level is shared by the whole process, so TearDown sets it back to Warning for
    // the tests that follow.
    void SetUp() override { EngineLog::SilenceConsole(); }
    void TearDown() override { EngineLog::SetConsoleLevel(LogType::Warning); }

    // Runs the shipped scene with empty data and config folders: the same paths every run, emptied first,
    // so that two runs start from the same nothing.
    Result Run(const std::vector<std::string>& arguments) {
        const fs::path data = _root / "data";
        const fs::path config = _root / "config";
        // Removing a folder that does not exist is no error, so the first run of a test needs no
        // special case.
        fs::remove_all(data);
        fs::remove_all(config);
        std::vector<std::string> all = {"--data-dir", data.string(), "--config-dir", config.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test_support::RunVolley(all);
    }
    // Scripts lie beside the data and config folders, not in them, so Run does not delete them.
    // The returned path is also what the error messages begin with, which the tests rely on when
    // they look for the path followed by a line number.
    std::string WriteScript(const std::string& name, const std::string& text) {
        const fs::path path = _root / name;
        std::ofstream(path) << text;
        return path.string();
    }

  private:
    test_support::TempFolder _temp{"volley-runner"};
    // Members are initialized in the order they are declared, so this has to stay below _temp,
    // whose path it copies.
    const fs::path _root = _temp.path();
};

// A wrong status is recorded without stopping, since a fatal assertion cannot be used in a
// function that returns a value. Parsing then throws if the output is empty or not JSON, which
// ends the test. The run must have been given --report -, and nothing else may be printed to
// standard output.
nlohmann::json ParseReport(const Result& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

TEST_F(RunnerTest, AutoplayedRoundsReplayExactlyAndTheSeedMatters) {
    struct Case {
        const char* player;
        const char* rounds;
    };
    // The planner plans every volley: fewer rounds keep it quick.
    for (const Case& c : {Case{"simple", "50"}, Case{"planner", "15"}}) {
        // The seed's value is at index 5, and the change of seed further down relies on that
        // position.
        const std::vector<std::string> arguments = {"--headless", "--autoplay", "--player", c.player,
                                                    "--seed",     "7",          "--rounds", c.rounds,
                                                    "--report",   "-"};
        const Result first = Run(arguments);
        const Result second = Run(arguments);
        const nlohmann::json report = ParseReport(first);
        EXPECT_EQ(report.at("roundsCompleted").get<long long>(), std::stoll(c.rounds)) << c.player;
        // Finishing a round takes at least one volley, and a round may take several, so this is a
        // lower bound and not an equality.
        EXPECT_GE(report.at("volleys").get<long long>(), std::stoll(c.rounds)) << c.player;
        EXPECT_EQ(first.out, second.out) << c.player;
        // Both runs used the same folders, so comparing their reports cannot reveal a path that
        // slipped into them. This search can.
        EXPECT_EQ(first.out.find(fs::temp_directory_path().string()), std::string::npos)
            << c.player << ": paths in the report";

        std::vector<std::string> otherSeed = arguments;
        otherSeed[5] = "8";
        const Result other = Run(otherSeed);
        EXPECT_EQ(ParseReport(other).at("roundsCompleted").get<long long>(), std::stoll(c.rounds))
            << c.player;
        // Shows that the seed reaches the game. If the report ignored it, the equality of the
        // first two runs would prove little.
        EXPECT_NE(other.out, first.out) << c.player;
    }
}

TEST_F(RunnerTest, TheReportHoldsEveryKey) {
    const nlohmann::json report =
        ParseReport(Run({"--headless", "--autoplay", "--seed", "3", "--rounds", "2", "--report", "-"}));
    for (const char* key :
         {"frames", "gameTime", "round", "bestRound", "ballsCount", "score", "highScore", "isGameOver",
          "items", "timeScale", "launcher", "ballWaiting", "ballsInFlight", "hud", "gameOverVisible",
          "pausePanelVisible", "roundsCompleted", "gameOvers", "volleys"}) {
        EXPECT_TRUE(report.contains(key)) << key;
    }
    // A fatal check, because with no items the loop below would pass without looking at anything.
    ASSERT_FALSE(report.at("items").empty());
    for (const nlohmann::json& item : report.at("items")) {
        EXPECT_TRUE(item.at("type").is_string());
        EXPECT_TRUE(item.at("health").is_number_integer());
        for (const char* axis : {"x", "y", "z"}) {
            EXPECT_TRUE(item.at("position").at(axis).is_number()) << axis;
        }
    }
    for (const char* axis : {"x", "y", "z"}) {
        EXPECT_TRUE(report.at("launcher").at(axis).is_number()) << axis;
    }
    // The labels are the text on screen, so they are strings here, while the same names at the top
    // level of the report are numbers.
    for (const char* key : {"round", "bestRound", "ballsCount"}) {
        EXPECT_TRUE(report.at("hud").at(key).is_string()) << key;
    }
    // The labels show the numbers.
    EXPECT_EQ(report.at("hud").at("round").get<std::string>(), std::to_string(report.at("round").get<int>()));
    EXPECT_EQ(report.at("hud").at("ballsCount").get<std::string>(),
              std::to_string(report.at("ballsCount").get<int>()));
    // Haptics: how many pulses were asked for, and their length in all; every pulse lasts a millisecond
    // or more, so a count taken for the milliseconds (or the other way round) shows.
    const nlohmann::json& fx = report.at("fx");
    for (const char* key :
         {"hitSounds", "destroySounds", "pickupSounds", "bombSounds", "pulses", "pulseMilliseconds"}) {
        EXPECT_TRUE(fx.at(key).is_number_integer()) << key;
    }
    // The two rounds played must cause at least one pulse. With none, the comparison of the two
    // totals would have nothing to tell apart.
    EXPECT_GT(fx.at("pulses").get<long long>(), 0);
    // Strictly greater, so at least one pulse has to last longer than a millisecond. For example,
    // 10 pulses of 20 milliseconds give 10 and 200, and swapping the two fails here.
    EXPECT_GT(fx.at("pulseMilliseconds").get<long long>(), fx.at("pulses").get<long long>());
}

TEST_F(RunnerTest, BadInputScriptLinesAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        const char* line;
    };
    // Each line has a single fault, so a refusal can be put down to that fault alone.
    const Case cases[] = {
        {"unknown verb", "1.0 tap world 3 4"},
        {"missing coordinates", "1.0 down world 3"},
        {"negative time", "-1 down screen 10 20"},
        {"time not a number", "soon down screen 10 20"},
        {"coordinate not a number", "1.0 move screen ten 20"},
        {"unknown space", "1.0 up pixels 10 20"},
        {"click without a name", "1.0 click"},
        {"set without a value", "1.0 set SfxSlider"},
    };
    for (const Case& c : cases) {
        const std::string script =
            WriteScript("bad.txt", "# a comment\n\n0.1 click ResumeButton\n" + std::string(c.line) + "\n");
        const Result result = Run({"--headless", "--seconds", "1", "--input", script, "--report", "-"});
        EXPECT_EQ(result.status, 2) << c.what;
        EXPECT_NE(result.err.find(script + ":4:"), std::string::npos) << c.what << ": " << result.err;
        // The bad line comes after a valid one, yet no report is printed: the run fails as a
        // whole.
        EXPECT_TRUE(result.out.empty()) << c.what;
    }
    // A script that cannot be opened has no line to point to, so the message only has to name the
    // file.
    const Result missing =
        Run({"--headless", "--input", (fs::temp_directory_path() / "no-such-script").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no-such-script"), std::string::npos) << missing.err;
}

TEST_F(RunnerTest, AScriptedPlayerPlaysOneRound) {
    struct Case {
        const char* what;
        const char* script;
    };
    // The same kind of upward drag in both coordinate spaces. Each script first closes the pause
    // panel, which is open at launch, and then makes one press and one release, so one volley is
    // expected.
    const Case cases[] = {
        {"field points",
         "0.1 click ResumeButton\n"
         "0.2 down world 3.5 4\n"
         "0.3 move world 3.6 6\n"
         "0.4 move world 3.7 8\n"
         "0.5 up world 3.7 8\n"},
        {"screen pixels",
         "0.1 click ResumeButton\n"
         "0.2 down screen 540 1500\n"
         "0.3 move screen 550 1550\n"
         "0.4 up screen 560 1600\n"},
    };
    for (const Case& c : cases) {
        const std::string script = WriteScript("play.txt", c.script);
        // The drag is over by 0.5 seconds, and the rest of the 12 leaves time for the volley to
        // finish and the next round to begin.
        const nlohmann::json report = ParseReport(
            Run({"--headless", "--seed", "7", "--seconds", "12", "--input", script, "--report", "-"}));
        EXPECT_EQ(report.at("volleys").get<long long>(), 1) << c.what;
        EXPECT_EQ(report.at("roundsCompleted").get<long long>(), 1) << c.what;
        // The folders were empty, so the game began at round 1, and one completed round brings it
        // to 2.
        EXPECT_EQ(report.at("round").get<int>(), 2) << c.what;
        EXPECT_EQ(report.at("hud").at("round").get<std::string>(), "2") << c.what;
        EXPECT_FALSE(report.at("pausePanelVisible").get<bool>()) << c.what;
        // A ball waiting and none in flight mean that the volley has ended and the launcher is
        // ready again, not that the run stopped halfway.
        EXPECT_TRUE(report.at("ballWaiting").get<bool>()) << c.what;
        EXPECT_EQ(report.at("ballsInFlight").get<int>(), 0) << c.what;
    }
}

TEST_F(RunnerTest, AClickThatAPlayerCouldNotMakeIsAnErrorOfTheScript) {
    struct Case {
        const char* what;
        const char* script;
        // A piece of the message that tells this refusal from the others, since all of them share
        // the words "cannot click".
        const char* reason;
    };
    // At launch the pause panel covers the whole screen, the heads-up display's buttons included.
    const Case cases[] = {
        {"unknown control", "0.1 click NoSuchButton\n", "no object named \"NoSuchButton\""},
        {"under the pause panel", "0.1 click PauseButton\n", "PauseButton is covered by /PausePanel"},
        {"hidden", "0.1 click ResumeButton\n0.2 click BackToFinish\n", "BackToFinish is inactive"},
        {"a panel that was closed", "0.1 click ResumeButton\n0.2 click ResumeButton\n", "is inactive"},
    };
    for (const Case& c : cases) {
        const std::string script = WriteScript("clicks.txt", c.script);
        const Result result = Run({"--headless", "--seconds", "1", "--input", script, "--report", "-"});
        EXPECT_EQ(result.status, 2) << c.what;
        // Each script fails on its last line and ends with a newline, so the number of newlines is
        // the number of the failing line: 1 for a single click, 2 when a click on ResumeButton
        // comes first.
        const std::size_t line = std::count(c.script, c.script + std::strlen(c.script), '\n');
        EXPECT_NE(result.err.find(script + ":" + std::to_string(line) + ": cannot click"), std::string::npos)
            << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.what << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << c.what;
    }
    // Once the panel is closed the same button is there to press.
    const std::string script = WriteScript("pause.txt", "0.1 click ResumeButton\n0.2 click PauseButton\n");
    const nlohmann::json report =
        ParseReport(Run({"--headless", "--seconds", "1", "--input", script, "--report", "-"}));
    EXPECT_TRUE(report.at("pausePanelVisible").get<bool>());
    // The pause panel stops the game's time by setting the scale to zero, and zero is exact in
    // floating point, so a plain comparison is enough.
    EXPECT_EQ(report.at("timeScale").get<float>(), 0.0f);
}

TEST_F(RunnerTest, AScriptSetsTheSettingsSlidersAndToggles) {
    // There is no click on ResumeButton here: the settings button can be pressed while the launch
    // pause panel is open, unlike PauseButton, which that panel covers.
    const std::string script = WriteScript("settings.txt",
                                           "0.1 click SettingsButton\n"
                                           "0.2 set SfxSlider 0.25\n"
                                           "0.3 set VibroToggle off\n"
                                           "0.4 click CloseSettingsButton\n");
    const Result result = Run({"--headless", "--seconds", "1", "--input", script, "--report", "-"});
    const nlohmann::json report = ParseReport(result);
    // Compared with a small tolerance, because the volume has been through text on its way into
    // the report.
    EXPECT_FLOAT_EQ(report.at("settings").at("SFXVolume").get<float>(), 0.25f) << result.out;
    // The script says off, and the report holds the setting as a number, 0.
    EXPECT_EQ(report.at("settings").at("VibroEnabled").get<int>(), 0) << result.out;
}

TEST_F(RunnerTest, ASettingThatCannotBeMadeIsAnErrorOfTheScript) {
    // Each line is put after a click that opens the settings, so the control's name or the value
    // is at fault and not a closed panel. The first names no existing control, the second gives a
    // slider a word, and the third gives a toggle something other than on or off.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"0.2 set MusicSlider 0.5\n", "MusicSlider"},  // no such control
        {"0.2 set SfxSlider loud\n", "set to a number, not \"loud\""},
        {"0.2 set VibroToggle maybe\n", "on or off"},
    };
    for (const auto& c : cases) {
        const std::string script =
            WriteScript("settings.txt", std::string("0.1 click SettingsButton\n") + c.line);
        const Result result = Run({"--headless", "--seconds", "1", "--input", script, "--report", "-"});
        EXPECT_EQ(result.status, 2) << c.line;
        EXPECT_NE(result.err.find(script + ":2: cannot set"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos)
            << c.reason << " missing from: " << result.err;
    }
}

}  // namespace
}  // namespace volley
