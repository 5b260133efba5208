// Recorded runs played back through the command line, in-process: the replay's report is the original
// run's byte for byte, the player's folders are left alone, and recordings of another game are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/replay/game_identity.h"
#include "app/replay/recording_format.h"
#include "app/replay/shared_recording.h"
#include "app/run_volley.h"
#include "platform/core/log.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

using Result = test_support::RunResult;

// Plays games with recording on, feeds the recordings back to the same command line, and compares
// exit status, report text and files on disk. Most tests record through Play, which uses data and
// configuration folders that stay between runs of one test, and then call Replay, which passes
// only what the caller adds. Snapshot holds file contents from before a replay, so that writes to
// the player's folders show. Refusals are expected as exit status 2 with a telling message on the
// error stream. Recordings are also parsed, altered and encoded again to make the cases a plain
// run cannot produce.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed before the function returns and the
// next run can read it whole. Binary mode keeps the recording's bytes from being translated, and
// an existing file is replaced.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file under `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // The recursive iterator throws on a folder that does not exist, so a missing one gives an
    // empty map instead.
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                // Keys are relative to the folder, and only regular files count. A changed byte or
                // a file added or removed makes two snapshots differ, but a new empty folder does
                // not.
                files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
            }
        }
    }
    return files;
}

class ReplayRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineLog::SilenceConsole();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run at the same time in separate
        // folders. An earlier process may have had the same id, hence the removal before the
        // folder is created.
        _root = fs::temp_directory_path() /
                ("volley-replay-test-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override {
        EngineLog::SetConsoleLevel(LogType::Warning);
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup cannot fail a test
        // that has passed.
        fs::remove_all(_root, ignored);
    }

    // SetUp creates neither this folder nor config(). They lie under _root, so a snapshot of _root
    // covers both, along with the script and the recording.
    fs::path data() const { return _root / "data"; }
    fs::path config() const { return _root / "config"; }
    std::string recording() const { return (_root / "game.vrec").string(); }

    // A run in the test's data and configuration folders, which persist from run to run.
    Result Play(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(),
                         {"--data-dir", data().string(), "--config-dir", config().string()});
        return test_support::RunVolley(arguments);
    }
    // This does not go through Play: the test's folders are used only if `more` names them. The
    // report goes to standard output, so it can be compared with an original run that was also
    // given --report -.
    Result Replay(const std::string& file, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"--headless", "--replay", file, "--report", "-"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return test_support::RunVolley(arguments);
    }
    // The name is fixed, so a second script in the same test would overwrite the first.
    std::string WriteScript(const std::string& text) {
        const fs::path path = _root / "script.txt";
        WriteBytes(path, text);
        return path.string();
    }

    fs::path _root;
};

// A script that plays, pauses, changes two settings (the preferences) and plays on.
constexpr const char* SettingsScript =
    "0.1 click ResumeButton\n"
    "0.2 down world 3.5 4\n"
    "0.3 move world 3.6 6\n"
    "0.4 up world 3.7 8\n"
    "6.0 click PauseButton\n"
    "6.1 click SettingsButton\n"
    "6.2 set SfxSlider 0.3\n"
    "6.3 set VibroToggle off\n"
    "6.4 click CloseSettingsButton\n"
    "6.5 click ResumeButton\n"
    "6.6 down screen 540 1500\n"
    "6.7 move screen 300 1550.5\n"
    "6.8 up screen 300 1600\n";

TEST_F(ReplayRunTest, ARecordedRunReplaysToTheSameReport) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool fresh;  // from empty folders; else from what the runs before left (a save, preferences)
    };
    // The script's last line is at 6.8 seconds, inside both the 14 second and the 9 second run
    // below, so each of them gets to the play after the settings change.
    const std::string script = WriteScript(SettingsScript);
    // The order matters: the third case resumes what the simple player's 12 rounds left, and the
    // fourth resumes what the third left. The replay is given no seed, size, script or --set, so
    // all of these have to come from the recording.
    const std::vector<Case> cases = {
        {"an input script", {"--headless", "--seed", "7", "--seconds", "14", "--input", script}, true},
        {"the simple player",
         {"--headless", "--autoplay", "--player", "simple", "--seed", "5", "--rounds", "12"},
         true},
        {"the planner, unseeded, resuming the saved game",
         {"--headless", "--autoplay", "--rounds", "6", "--set", "ItemsGenerator._bombSpawnRound=1"},
         false},
        {"a script on a small screen, resuming",
         {"--headless", "--seconds", "9", "--input", script, "--size", "300x500"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fresh) {
            fs::remove_all(data());
            fs::remove_all(config());
        }
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--record", recording(), "--report", "-"});
        const Result original = Play(arguments);
        ASSERT_EQ(original.status, 0) << original.err;
        // Taken after the original run, which writes its save and the recording, and before the
        // replay, so any difference found later is the replay's doing.
        const auto before = Snapshot(_root);
        // The player's own folders are named on purpose: a replay that wrote to the folders it was
        // given would be caught by the snapshot.
        const Result replay =
            Replay(recording(), {"--data-dir", data().string(), "--config-dir", config().string()});
        ASSERT_EQ(replay.status, 0) << replay.err;
        EXPECT_EQ(replay.out, original.out);
        // The replay played in folders of its own: the player's save, preferences and journal are as they
        // were, and no launch was counted.
        EXPECT_EQ(Snapshot(_root), before);
    }
}

TEST_F(ReplayRunTest, ASharedRecordingLeavesOutThePlayersOwnDataAndPlaysTheSameGame) {
    // A second launch: its save counts the launches and holds the day of the first.
    ASSERT_EQ(Play({"--headless", "--autoplay", "--player", "simple", "--seed", "2", "--rounds", "3"}).status,
              0);
    const Result original = Play({"--headless", "--autoplay", "--player", "simple", "--seed", "4", "--rounds",
                                  "5", "--record", recording(), "--report", "-"});
    ASSERT_EQ(original.status, 0) << original.err;
    const std::string bytes = ReadBytes(recording());
    // Taking the value of an absent save throws and fails the test, so this also requires that the
    // recording carries the save the game started from.
    const nlohmann::json save = nlohmann::json::parse(ParseRecording(bytes).header.save.value());
    // Without this check, the later one that the shared copy lacks these fields could pass simply
    // because they were never there.
    for (const char* field : PlayersOwnSaveFields) {
        EXPECT_TRUE(save.contains(field)) << field << " is in the player's own recording";
    }

    // Shared whole, and shared in the middle of the game (the file cut after a chunk).
    const std::string cut = bytes.substr(0, bytes.size() - 40);
    for (const std::string* made : {&bytes, &cut}) {
        const Recording shared = ParseRecording(ShareableRecording(*made));
        // Holds for the cut file too: a shared copy counts as complete even when its source stops
        // before its end.
        EXPECT_TRUE(shared.complete);
        const nlohmann::json sharedSave = nlohmann::json::parse(shared.header.save.value());
        for (const char* field : PlayersOwnSaveFields) {
            EXPECT_FALSE(sharedSave.contains(field)) << field;
        }
        EXPECT_EQ(sharedSave.at("Round"), save.at("Round"));
        // Compared with the frames of its own source, not of the whole recording, since the cut
        // one may hold fewer.
        EXPECT_EQ(shared.frames, ParseRecording(*made).frames);
    }
    const fs::path file = _root / "shared.vrec";
    WriteBytes(file, ShareableRecording(bytes));
    // No folders are passed, so the game's starting state comes from the shared file. An equal
    // report shows that the removed fields did not affect the play.
    const Result replay = Replay(file.string());
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, original.out);
}

TEST_F(ReplayRunTest, ARecordingOfAnotherSceneVersionOrBuildKindIsRefusedNamingBoth) {
    const Result original = Play({"--headless", "--autoplay", "--player", "simple", "--seed", "3", "--rounds",
                                  "2", "--set", "ItemsGenerator._bombSpawnRound=1", "--record", recording()});
    ASSERT_EQ(original.status, 0) << original.err;

    // The only difference from the recorded run is the overridden value, 1 then and 2 now, which
    // is enough to make it another scene.
    const Result changed = Replay(recording(), {"--set", "ItemsGenerator._bombSpawnRound=2"});
    EXPECT_EQ(changed.status, 2);
    EXPECT_NE(changed.err.find("recorded with the scene main.json"), std::string::npos) << changed.err;
    EXPECT_NE(
        changed.err.find("with --set ItemsGenerator._bombSpawnRound=1 and this game has the scene main.json"),
        std::string::npos)
        << changed.err;
    EXPECT_NE(changed.err.find("--set ItemsGenerator._bombSpawnRound=2"), std::string::npos) << changed.err;
    EXPECT_TRUE(changed.out.empty());

    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*change)(RecordingHeader&);
        std::string recorded;
    };
    const std::string here = DescribeProgram(ProgramVersion(), ProgramBuildKind());
    const std::vector<Case> cases = {
        {"another version", [](RecordingHeader& h) { h.version = "0.0.1"; },
         DescribeProgram("0.0.1", ProgramBuildKind())},
        {"another build kind", [](RecordingHeader& h) { h.buildKind = "Release Emscripten wasm32"; },
         DescribeProgram(ProgramVersion(), "Release Emscripten wasm32")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed afresh for each case, so only one header field differs at a time. Encoding it
        // again gives a well-formed file, and the refusal is then about the program and not about
        // damage.
        Recording other = ParseRecording(ReadBytes(recording()));
        c.change(other.header);
        // Turns game.vrec into game.other.vrec, leaving the recording itself intact for the next
        // case.
        const fs::path file = fs::path(recording()).replace_extension(".other.vrec");
        WriteBytes(file, EncodeRecording(other));
        const Result refused = Replay(file.string());
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("recorded by " + c.recorded + " and this is " + here), std::string::npos)
            << refused.err;
    }
}

TEST_F(ReplayRunTest, DamagedRecordingsAreRefusedAndACutOnePlaysToItsCut) {
    const std::string script = WriteScript(SettingsScript);
    ASSERT_EQ(
        Play({"--headless", "--seed", "7", "--seconds", "14", "--input", script, "--record", recording()})
            .status,
        0);
    const std::string whole = ReadBytes(recording());
    const fs::path cut = _root / "cut.vrec";
    // Losing the last 3 bytes is not an error: the replay exits with 0 and only notes on the error
    // stream that the end is missing.
    WriteBytes(cut, whole.substr(0, whole.size() - 3));
    const Result partial = Replay(cut.string());
    EXPECT_EQ(partial.status, 0) << partial.err;
    EXPECT_NE(partial.err.find("without its end (the game was cut short there)"), std::string::npos)
        << partial.err;

    struct Case {
        const char* what;
        std::string path;
        const char* message;
    };
    const fs::path garbage = _root / "garbage.vrec";
    WriteBytes(garbage, "not a recording at all");
    std::string flipped = whole;
    // Exclusive or with 0x10 flips a single bit, for example 0x41 to 0x51, so the byte differs
    // whatever it was while the file's length stays the same.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x10);
    const fs::path damaged = _root / "damaged.vrec";
    WriteBytes(damaged, flipped);
    const std::vector<Case> cases = {
        {"another kind of file", garbage.string(), "not a Volley recording"},
        {"a damaged byte", damaged.string(), "checksum does not match"},
        {"a folder", _root.string(), "is a folder"},
        {"no file", (_root / "none.vrec").string(), "cannot read the recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result refused = Replay(c.path);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
        // Nothing may reach standard output, so a caller who pipes the report never gets part of
        // one from a refused file.
        EXPECT_TRUE(refused.out.empty());
    }
}

TEST_F(ReplayRunTest, OptionsThatWouldChangeTheRecordedGameAreRefused) {
    // These lines go to RunVolley as they are, because Play and Replay would add options of their
    // own. Nothing here writes x.vrec: the combination of options is what is being tested. The
    // last line replays nothing and asks to record to "-".
    const std::vector<std::vector<std::string>> lines = {
        {"--headless", "--replay", "x.vrec", "--autoplay"},
        {"--headless", "--replay", "x.vrec", "--seed", "3"},
        {"--headless", "--replay", "x.vrec", "--input", "script.txt"},
        {"--headless", "--replay", "x.vrec", "--frame-time", "0.01"},
        {"--headless", "--replay", "x.vrec", "--record", recording()},
        {"--replay", "x.vrec", "--size", "300x500"},
        {"--headless", "--record", "-", "--autoplay"},
    };
    for (const std::vector<std::string>& line : lines) {
        const Result refused = test_support::RunVolley(line);
        // Prints the entries at 1 and 2 and the last one, so a line added above needs at least
        // three entries.
        EXPECT_EQ(refused.status, 2) << line[1] << " " << line[2] << " " << line.back();
        // "--re" begins both --replay and --record, so one search serves every line.
        EXPECT_NE(refused.err.find("--re"), std::string::npos) << refused.err;
    }
}

}  // namespace
}  // namespace volley
