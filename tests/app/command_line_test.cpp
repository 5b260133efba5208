// The `volley` command line, run in-process with string streams.
#include "app/command_line.h"
#include "app/run_volley.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

// The folder macro is a string literal that the compiler joins to the text after it, so the path
// does not depend on the working directory of the test.
const std::string kMinimalScene = VOLLEY_TEST_DIR "/app/scenes/minimal.json";

using Result = test_support::RunResult;

// Gives each test a root folder of its own and each run inside it a fresh pair of data and config
// folders, so nothing saved by one run reaches the next.
class CommandLineTest : public testing::Test {
  protected:
    void SetUp() override {
        EngineLog::SilenceConsole();
        // The process id and the test name together keep tests that run at the same time out of
        // each other's folders. The removal below clears what an earlier process with the same id
        // may have left.
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::temp_directory_path() / ("volley-cli-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override {
        EngineLog::SetConsoleLevel(LogType::Warning);
        // With an error code the removal reports a failure instead of throwing, so a failed
        // cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    // Runs the small scene of these tests (unless `arguments` name another) with fresh data and config
    // folders, a new pair for every run.
    Result Run(std::vector<std::string> arguments) {
        // The scene goes in front, so the caller's arguments keep their order and their end:
        // {"save", "--help"} becomes {"--scene", path, "save", "--help"}. A case that ends in an
        // option without its value still ends that way.
        if (std::find(arguments.begin(), arguments.end(), "--scene") == arguments.end()) {
            arguments.insert(arguments.begin(), {"--scene", kMinimalScene});
        }
        return RunExactly(std::move(arguments));
    }
    // Adds no scene, so the program picks its default. The counter goes up first, which makes the
    // folders of the first run data1 and config1. They come before the caller's arguments.
    Result RunExactly(std::vector<std::string> arguments) {
        ++_runs;
        const fs::path data = _root / ("data" + std::to_string(_runs));
        const fs::path config = _root / ("config" + std::to_string(_runs));
        std::vector<std::string> all = {"--data-dir", data.string(), "--config-dir", config.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return test_support::RunVolley(all);
    }
    fs::path Root() const { return _root; }

  private:
    fs::path _root;
    int _runs = 0;
};

TEST_F(CommandLineTest, HeadlessRunReportsItsFrames) {
    struct Case {
        std::vector<std::string> arguments;
        long long frames;
        long long physicsSteps;
    };
    // Without --frame-time, 2 seconds give 120 frames, 60 a second, and 100 physics steps, 50 a
    // second. At 0.02 seconds a frame the two rates meet: 50 frames and 50 steps in 1 second. A
    // run of 0 seconds, or with no length given, still makes one frame but no physics step.
    const Case cases[] = {
        {{"--headless", "--seconds", "2", "--report", "-"}, 120, 100},
        {{"--headless", "--seconds", "0", "--report", "-"}, 1, 0},
        {{"--headless", "--report", "-"}, 1, 0},
        {{"--headless", "--seconds", "1", "--frame-time", "0.02", "--report", "-"}, 50, 50},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        const nlohmann::json report = nlohmann::json::parse(result.out);
        EXPECT_EQ(report.at("frames").get<long long>(), c.frames) << result.out;
        EXPECT_EQ(report.at("physicsSteps").get<long long>(), c.physicsSteps) << result.out;
    }
}

TEST_F(CommandLineTest, DefaultSceneRunsHeadless) {
    // RunExactly and not Run, which would put the small scene in place of the default one.
    const Result result = RunExactly({"--headless", "--seed", "5", "--seconds", "2", "--report", "-"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report.at("frames").get<long long>(), 120);
    // A launch waits on the pause panel, with game time frozen, until the player starts.
    EXPECT_EQ(report.at("physicsSteps").get<long long>(), 0);
    EXPECT_EQ(report.at("round").get<int>(), 1);
}

TEST_F(CommandLineTest, ReportToAFileAndAnUnwritableReport) {
    const fs::path file = Root() / "report.json";
    Result result = Run({"--headless", "--seconds", "1", "--report", file.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // With the report in a file, standard output stays empty; only "-" sends the report there.
    EXPECT_TRUE(result.out.empty());
    std::ifstream stream(file);
    EXPECT_EQ(nlohmann::json::parse(stream).at("frames").get<long long>(), 60);

    // Refused before the run, so that no run is lost to a mistyped path at its end.
    const fs::path missingFolder = Root() / "no" / "such" / "folder";
    const fs::path readOnly = Root() / "read-only";
    fs::create_directories(readOnly);
    // Read and execute without write: the folder can still be entered and looked into, so the
    // missing write permission is the one thing wrong with it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const bool permissionsHold = ::access(readOnly.c_str(), W_OK) != 0;  // not so for root
    struct Case {
        fs::path report;
        std::string problem;
    };
    std::vector<Case> cases = {
        {missingFolder / "r.json", "the folder " + missingFolder.string() + " does not exist"},
        {Root(), "it is a folder"},
    };
    // Root may write to the folder whatever its mode says, so the case is left out when the
    // permission does not hold.
    if (permissionsHold) {
        cases.push_back({readOnly / "r.json", "the folder " + readOnly.string() + " is not writable"});
    }
    for (const Case& c : cases) {
        // `result` is used again for each case. Status 2 and the exact text together show that the
        // path was refused with one line and nothing more.
        result = Run({"--headless", "--seconds", "1", "--report", c.report.string()});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  "volley: cannot write the report to " + c.report.string() + ": " + c.problem + "\n");
    }
    fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(CommandLineTest, HelpListsEveryOptionTheSceneAndItsControls) {
    // Run also passes the small test scene here, yet the help must describe the game's own scene
    // and its controls.
    const Result result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* mention :
         {"--headless", "--seed", "--data-dir", "--config-dir", "--scene", "--seconds", "--frame-time",
          "--report", "--assets", "--version", "--help", "simulated game clock", "not real time",
          // the scene that a run plays, in the data folder beside the program (here: the build tree's)
          "share/volley/scenes/main.json",
          // the controls of that scene
          "ResumeButton (button)", "SettingsButton (button)", "SfxSlider (slider)", "VibroToggle (toggle)",
          "TIME set NAME VALUE"}) {
        EXPECT_NE(result.out.find(mention), std::string::npos) << mention << " missing from:\n" << result.out;
    }
    // The small scene's path, which Run passed, contains this piece as well, so the help must not
    // echo it either.
    EXPECT_EQ(result.out.find("/app/scenes/"), std::string::npos) << "a source path in:\n" << result.out;
}

// The manual page tells every option that --help lists, of the game and of its commands, and the
// commands themselves.
TEST_F(CommandLineTest, TheManualPageTellsEveryOptionAndCommandOfTheHelp) {
    std::ifstream file(VOLLEY_SOURCE_DIR "/packaging/volley.6");
    // The stream iterators copy the page with its blanks and line ends. The extra parentheses
    // around the first argument keep the line from being read as the declaration of a function.
    const std::string manual((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(manual.empty());
    // Collects the long options of a help text: from each "--" it reads on over letters, digits
    // and hyphens, so "--frame-time SECONDS" gives "--frame-time". An option named twice is listed
    // twice.
    const auto options = [](const std::string& help) {
        std::vector<std::string> names;
        for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
            std::size_t end = at + 2;
            // The cast matters: isalnum is undefined for a negative char, which a byte outside
            // ASCII can be.
            while (end < help.size() &&
                   (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-')) {
                ++end;
            }
            // Skips a bare "--" with no name after it, and a "--" in the middle of a word: an
            // option has to follow a space or a comma, or open the text.
            if (end > at + 2 && (at == 0 || help[at - 1] == ',' || help[at - 1] == ' ')) {
                names.push_back(help.substr(at, end - at));
            }
        }
        return names;
    };
    std::size_t checked = 0;
    for (const std::vector<std::string>& command : {std::vector<std::string>{"--help"},
                                                    {"balance", "--help"},
                                                    {"balance", "plan", "--help"},
                                                    {"balance", "run", "--help"},
                                                    {"balance", "slurm", "--help"},
                                                    {"save", "--help"}}) {
        const Result result = Run(command);
        EXPECT_EQ(result.status, 0);
        for (const std::string& option : options(result.out)) {
            // The page's source writes a hyphen as a backslash and a hyphen, so "--frame-time" has
            // to be looked up as "\-\-frame\-time".
            std::string escaped;
            for (char c : option) {
                escaped += c == '-' ? std::string("\\-") : std::string(1, c);
            }
            EXPECT_NE(manual.find(escaped), std::string::npos) << option << " of volley " << command.front();
            ++checked;
        }
    }
    // Guards against an empty success: if the help changed its layout and no options were picked
    // out, the loop above would check nothing and still pass.
    EXPECT_GT(checked, 20u);
    // Subcommands and keys do not start with "--", so the search above cannot find them and they
    // are listed by hand.
    for (const char* mention : {"save decode", "save encode", "balance plan", "balance run", "balance status",
                                "balance merge", "balance slurm", ".SH KEYS", "Ctrl+Q", "F11", "Esc"}) {
        EXPECT_NE(manual.find(mention), std::string::npos) << mention;
    }
}

TEST_F(CommandLineTest, VersionComesFromTheProject) {
    const Result result = RunExactly({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with("volley ")) << result.out;
    // Two dots stand for a version of three parts, so the test need not change with each release.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '.'), 2) << result.out;
    EXPECT_TRUE(result.err.empty());
}

TEST_F(CommandLineTest, MistakenValuesAreExplainedInOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string scene = kMinimalScene;
    // The values sit just past a limit or look like numbers without being accepted:
    // 18446744073709551616 is one more than 64 bits hold, 1e309 is beyond the largest double, and
    // "1e3" is refused although it would mean a thousand. Too many rounds get a message about the
    // upper bound instead of the one about whole numbers.
    const Case cases[] = {
        {{"--rounds", "0", "--autoplay"}, "--rounds must be a whole number of at least 1, not \"0\""},
        {{"--rounds", "1e3", "--autoplay"}, "--rounds must be a whole number of at least 1, not \"1e3\""},
        {{"--rounds", "99999999999999999999", "--autoplay"},
         "--rounds must be at most 1000000000, not \"99999999999999999999\""},
        {{"--seed", "18446744073709551616"},
         "--seed must be a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
        {{"--seed", "-1"}, "--seed must be a whole number from 0 to 18446744073709551615, not \"-1\""},
        {{"--frame-time", "nan"}, "--frame-time must be a number of seconds from 0.0001 to 1, not \"nan\""},
        {{"--frame-time", "inf"}, "--frame-time must be a number of seconds from 0.0001 to 1, not \"inf\""},
        {{"--seconds", "1e309"},
         "--seconds must be a number of seconds from 0 to 31536000 (a year), not \"1e309\""},
        {{"--rounds", "3"}, "--rounds counts rounds that someone plays: add --autoplay or --input SCRIPT"},
        {{"--assets", (Root() / "nothing").string()},
         "cannot find the game's data folder (looked in " + (Root() / "nothing").string() +
             "); name it with --assets DIR"},
    };
    for (const Case& c : cases) {
        // The scene is named here, so Run adds none. No case gets a player it did not ask for,
        // which is what lets "--rounds 3" alone reach its complaint.
        std::vector<std::string> arguments = {"--headless", "--scene", scene};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        // Comparing the whole text, line end included, also shows that nothing else was printed.
        EXPECT_EQ(result.err, "volley: " + c.message + "\n");
        EXPECT_TRUE(result.out.empty());
    }
    // An empty folder would put the files at the root of the file system.
    for (const char* option : {"--data-dir", "--config-dir"}) {
        // Calls the program directly, because Run and RunExactly would already pass both folder
        // options themselves.
        const Result result = test_support::RunVolley({"--headless", "--scene", scene, option, ""});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  std::string("volley: ") + option + " needs a folder; it was given an empty path\n");
    }
    // The options of balance runs are checked while the line is read, and say what they want too.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--headless", "--scene", scene, "--games", "0"},
          std::vector<std::string>{"balance", "--jobs", "1e400", "--out", Root().string()}}) {
        // The balance case names no scene, so Run puts one in front of the command word; the
        // complaint must still be about the number.
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with("volley: --")) << result.err;
        EXPECT_NE(result.err.find("must be a whole number of at least 1, not \""), std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("000000"), std::string::npos) << result.err;  // no bound of a number type
    }
}

TEST_F(CommandLineTest, RoundsBeyondTheRunsLimitStopWithAMessage) {
    // A script that never plays: the rounds never come, and the run stops at its limit of simulated time.
    const fs::path script = Root() / "idle.txt";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the run reads it.
    std::ofstream(script) << "# nothing\n";
    // Frames of one second, the longest allowed, keep this quick: the limit of 86400 simulated
    // seconds takes 86400 frames, where 60 frames a second would need 5184000.
    const Result result = Run(
        {"--headless", "--rounds", "5", "--input", script.string(), "--frame-time", "1", "--report", "-"});
    // Status 1 and not 2: the arguments were fine and the run took place, but its rounds were not
    // done. The report is still written, as the last check shows.
    EXPECT_EQ(result.status, 1);
    // (after the progress lines of a run that takes more than a second)
    EXPECT_TRUE(result.err.ends_with(
        "volley: stopped at the limit of 86400 simulated seconds with 0 of 5 rounds done\n"))
        << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out).at("frames").get<long long>(), 86400);
}

TEST_F(CommandLineTest, BadArgumentsExitWithStatusTwoAndAMessage) {
    // The case that ends in "--seconds" has no value at all. It works because Run adds its own
    // arguments in front, so nothing follows that could be taken for one.
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--bogus"},
        {"--headless", "--seconds", "-1"},
        {"--headless", "--seconds", "soon"},
        {"--headless", "--frame-time", "0"},
        {"--headless", "--frame-time", "-0.5"},
        {"--headless", "--seed", "abc"},
        {"--headless", "--seed", "-3"},
        {"--headless", "--seconds"},
        {"--headless", "stray"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const Result result = Run(arguments);
        // The cases share one loop, so the joined arguments tell which of them failed.
        std::string shown;
        for (const std::string& argument : arguments) {
            shown += argument + " ";
        }
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_NE(result.err.find("volley: "), std::string::npos) << shown << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << shown;
    }
}

TEST_F(CommandLineTest, BadSceneExitsWithTheLoadersMessage) {
    const fs::path scene = Root() / "broken.json";
    {
        // The stream lives in a block of its own, so the file is written out and closed before the
        // run opens it.
        std::ofstream file(scene);
        file << "{\"objects\": [{\"name\": \"Game\", \"components\": [{\"type\": \"NoSuchComponent\"}]}]}";
    }
    Result result = Run({"--headless", "--scene", scene.string(), "--report", "-"});
    EXPECT_EQ(result.status, 2);
    // The message gives the place twice: as a path into the JSON, where 0 is the first entry of a
    // list, and as the scene object and field with the fault.
    EXPECT_NE(result.err.find(scene.string() + ": at /objects/0/components/0/type, object /Game, field type"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(result.out.empty());

    // A scene file that does not exist ends with the same status, and the message must name the
    // file.
    result = Run({"--headless", "--scene", (Root() / "missing.json").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("missing.json"), std::string::npos) << result.err;
}

TEST_F(CommandLineTest, FaultsOfTheGamesOwnSceneExitWithTheirPlace) {
    std::ifstream original(VOLLEY_SOURCE_DIR "/app/scenes/main.json");
    const std::string text((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    // Returns a copy of the scene with the first match of `from` changed; `text` itself stays
    // whole, so each case holds one fault. If the scene no longer contains `from`, the check
    // reports it and the copy comes back unchanged.
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string copy = text;
        const std::size_t at = copy.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? copy : copy.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        std::string mention;
    };
    // The cases cover a reference set to null, one left out, a label list one entry short, a size
    // of 0 and a number too large for a double.
    const Case cases[] = {
        {replaced("\"_gameProgress\": \"/Game/Progress\"", "\"_gameProgress\": null"),
         "object /Game/Logic, field _gameProgress: is not set"},
        // references used only later in a game (a game over, a triangle's next turn) are checked at start too
        {replaced("\"_viewerGame\": \"/HUD\",", ""), "field _viewerGame: is not set"},
        {replaced("\"_angleText\": [\n            \"Label0\",", "\"_angleText\": [\n"),
         "field _angleText: needs one label object per orientation"},
        {replaced("\"size\": [\n            0.9", "\"size\": [\n            0"), "needs a size above 0"},
        {replaced("\"size\": [\n            0.9", "\"size\": [\n            1e309"), "1e309"},
    };
    for (const Case& c : cases) {
        const fs::path scene = Root() / "main.json";
        // Each case overwrites the same file, and the temporary stream closes it before the run
        // starts.
        std::ofstream(scene, std::ios::trunc) << c.text;
        const Result result = Run({"--headless", "--scene", scene.string()});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(scene.string() + ": at "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.mention), std::string::npos) << result.err;
    }
}

TEST_F(CommandLineTest, SameSeedAndArgumentsGiveTheSameReport) {
    const std::vector<std::string> arguments = {"--headless", "--seed",   "1234", "--seconds",
                                                "3",          "--report", "-"};
    // The two runs get different data and config folders, so equal reports also show that neither
    // a folder's name nor anything saved in it finds its way into the text.
    const Result first = Run(arguments);
    const Result second = Run(arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    // Two empty outputs would be equal as well, so the first must hold something for the
    // comparison to mean anything.
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
}

}  // namespace
}  // namespace volley
