/*
 * Declares the run's options on a CLI11 parser and, after the parse, turns what was typed into
 * RunOptions. Flags, --scene and --player are bound straight to _options; the rest go to text
 * members, and their option pointers tell Check whether they were given. Check therefore has to
 * run after the parser. It returns at the first problem, when earlier options may already be
 * stored. The parser writes into this object's members, so the object must outlive the parse.
 */
#include "app/run_command_options.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include "app/core/number_options.h"
#include "app/planner/autoplayers.h"
#include "app/replay/replay_options.h"
#include "app/scene_controls.h"

namespace volley {
namespace {

// Longest run that --seconds accepts: a year of simulated time, far beyond any test or soak.
constexpr double LongestRunSeconds = 365.0 * 24.0 * 3600.0;
// Far more rounds than a run reaches within its limit of simulated time.
constexpr unsigned long long MostRounds = 1000000000;

// Why a report cannot be written to `path`, or nothing: checked before the run, so that a long run is not
// lost to a typing mistake at its end.
std::optional<std::string> ReportPathProblem(const std::string& path) {
    namespace fs = std::filesystem;
    // Standard output has no file to test. Check turns "-" down for --record before it calls this.
    if (path == "-") {
        return std::nullopt;
    }
    if (path.empty()) {
        return "the path is empty";
    }
    // With an error code these queries answer false instead of throwing, so a path that cannot be
    // examined falls through to the folder tests.
    std::error_code error;
    const fs::path file(path);
    // Has to come before the test for existence, which is true for a folder too.
    if (fs::is_directory(file, error)) {
        return "it is a folder";
    }
    if (fs::exists(file, error)) {
        return ::access(path.c_str(), W_OK) == 0 ? std::nullopt
                                                 : std::optional<std::string>("it is not writable");
    }
    // A bare "report.json" has an empty parent path, which means the current folder;
    // "out/report.json" gives "out".
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, error)) {
        return "the folder " + folder.string() + " does not exist";
    }
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "the folder " + folder.string() + " is not writable";
    }
    return std::nullopt;
}

std::string ControlsHelp(const std::string& scenePath) {
    const std::vector<SceneControl> controls = ListSceneControls(scenePath);
    // No heading without controls, as when the scene file cannot be read.
    if (controls.empty()) {
        return "";
    }
    std::string text =
        "\nControls of the scene that an input script can operate (TIME click NAME, or\n"
        "TIME set NAME VALUE with a number for a slider and on or off for a toggle):\n";
    // This space and the one that starts each item indent a line by two and part its items by one.
    std::string line = " ";
    for (const SceneControl& control : controls) {
        const std::string item = " " + control.name + " (" + control.kind + ")";
        // Breaks before the item that would pass 100 characters: after 90, an item of 10 still
        // fits and one of 11 starts the next line.
        if (line.size() + item.size() > 100) {
            text += line + "\n";
            line = " ";
        }
        line += item;
    }
    // The loop adds a line only when the next one begins, so the last is added here.
    return text + line + "\n";
}

}  // namespace

RunCommandOptions::RunCommandOptions(CLI::App& app, DataFolder data) : _data(std::move(data)), _app(app) {
    // The placeholder is only for the help text: without a data folder, Check refuses the run.
    const std::string defaultScene =
        _data.path ? DefaultScenePath(*_data.path) : std::string("(no data folder)");
    app.add_flag("--headless", _options.headless, "Run without a window (no drawing, scripted input)");
    app.add_flag("--draw", _options.draw,
                 "With --headless: build and paint every frame as the window would, into a recorder "
                 "(no pixels), so that a long run tests the drawing code too");
    // Kept as text so that Check parses it and words the problem itself; the other numeric options
    // do the same.
    _seedOption =
        app.add_option("--seed", _seedText, "Seed every random source, for a replayable run")->type_name("N");
    _dataOption = app.add_option("--data-dir", _dataDir, "Persistent data folder (save, logs, analytics)")
                      ->type_name("DIR");
    _configOption =
        app.add_option("--config-dir", _configDir, "Folder of the preference file")->type_name("DIR");
    // The parser needs somewhere to put this text, but the folder used is the one in _data, found
    // before parsing.
    app.add_option("--assets", _assetsText, "The game's data folder (scenes, assets)")
        ->type_name("DIR")
        ->default_str(_data.path ? *_data.path : _data.looked);
    // Set before the option is added, because capture_default_str takes the value held at that
    // moment.
    _options.scene = defaultScene;
    app.add_option("--scene", _options.scene, "Scene description file")
        ->type_name("FILE")
        ->capture_default_str();
    _secondsOption =
        app.add_option(
               "--seconds", _secondsText,
               "Seconds of simulated game clock to run, not real time: the run goes as fast as it can "
               "(0: start, one frame, stop)")
            ->type_name("SECONDS");
    _frameTimeOption = app.add_option("--frame-time", _frameTimeText, "Simulated seconds per headless frame")
                           ->type_name("SECONDS")
                           ->default_str("0.0166667");
    _reportOption = app.add_option("--report", _report, "Write a JSON report of the final state to FILE or -")
                        ->type_name("FILE");
    app.add_flag("--autoplay", _options.autoplay,
                 "Let the built-in player aim, launch and restart after a game over");
    app.add_option("--player", _options.player, "The built-in player of --autoplay")
        ->check(CLI::IsMember(AutoplayerNames()))
        ->capture_default_str();
    _roundsOption =
        app.add_option("--rounds", _roundsText,
                       "Stop after N completed rounds (over new games too); needs --autoplay or --input")
            ->type_name("N");
    _inputOption = app.add_option("--input", _inputScript,
                                  "Replay a script of timed input: TIME down|move|up screen X Y, "
                                  "TIME down|move|up world X Z, TIME click NAME, TIME set NAME VALUE")
                       ->type_name("SCRIPT");
    _recordOption =
        app.add_option("--record", _record, "Record the run to FILE, to watch it again with --replay")
            ->type_name("FILE");
    _replayOption =
        app.add_option("--replay", _replay,
                       "Play the game recorded in FILE: in the window, or with --headless and --report")
            ->type_name("FILE");
    // Built before the arguments are parsed, so it lists the default scene's controls even when
    // --scene names another.
    app.footer(ControlsHelp(defaultScene));

    _screenshotOption =
        app.add_option("--screenshot", _screenshot, "Write the last drawn frame of the window as a PNG file")
            ->type_name("FILE");
    _sizeOption =
        app.add_option("--size", _size,
                       "Drawable size of the window in pixels, WxH (default 540x960, at least 360x480)")
            ->type_name("WxH")
            ->check([](const std::string& text) -> std::string {
                int w = 0, h = 0;
                char x = 0, rest = 0;
                // The fourth field catches trailing text: "540x960" reads three fields, "540x960p"
                // four and "540x" two, and only three pass.
                if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 16 ||
                    h < 16 || w > 16384 || h > 16384) {
                    return "expected WxH with sides from 16 to 16384 pixels, found " + text;
                }
                // CLI11 takes an empty string as a pass and other text as the error message.
                return {};
            });
}

std::optional<std::string> RunCommandOptions::Check() {
    // An option converts to true when the command line gave it; one left out keeps the value
    // RunOptions starts with.
    if (*_seedOption) {
        const WholeNumber seed =
            ParseWholeNumber("--seed", _seedText, 0, std::numeric_limits<std::uint64_t>::max());
        if (!seed.value) {
            return seed.problem;
        }
        _options.seed = *seed.value;
    }
    if (*_roundsOption) {
        const WholeNumber rounds = ParseWholeNumber("--rounds", _roundsText, 1, MostRounds);
        if (!rounds.value) {
            return rounds.problem;
        }
        // The cast cannot overflow, as the parse has capped the number at MostRounds.
        _options.rounds = static_cast<long long>(*rounds.value);
    }
    if (*_secondsOption) {
        // The message spells the limit out by hand (365 * 24 * 3600 = 31536000), so a change to
        // LongestRunSeconds must change it too.
        const RealNumber seconds = ParseRealNumber("--seconds", _secondsText, 0.0, false, LongestRunSeconds,
                                                   "a number of seconds from 0 to 31536000 (a year)");
        if (!seconds.value) {
            return seconds.problem;
        }
        _options.seconds = *seconds.value;
    }
    if (*_frameTimeOption) {
        // The lower bound keeps the number of frames finite: at 0.0001 a simulated second takes
        // 10000 of them.
        const RealNumber frameTime = ParseRealNumber("--frame-time", _frameTimeText, 0.0001, false, 1.0,
                                                     "a number of seconds from 0.0001 to 1");
        if (!frameTime.value) {
            return frameTime.problem;
        }
        _options.frameTime = *frameTime.value;
    }
    // An empty folder would put the files at the root of the file system.
    if (*_dataOption && _dataDir.empty()) {
        return "--data-dir needs a folder; it was given an empty path";
    }
    if (*_configOption && _configDir.empty()) {
        return "--config-dir needs a folder; it was given an empty path";
    }
    if (*_dataOption) {
        _options.dataDir = _dataDir;
    }
    if (*_configOption) {
        _options.configDir = _configDir;
    }
    if (*_inputOption) {
        _options.inputScript = _inputScript;
    }
    // Needs the input script copied just above; the parser has already set autoplay.
    if (_options.rounds && !_options.autoplay && !_options.inputScript) {
        return "--rounds counts rounds that someone plays: add --autoplay or --input SCRIPT";
    }
    if (*_reportOption) {
        if (const std::optional<std::string> problem = ReportPathProblem(_report)) {
            return "cannot write the report to " + _report + ": " + *problem;
        }
        _options.report = _report;
    }
    if (*_recordOption) {
        // Must precede the path check, which accepts "-".
        if (_record == "-") {
            return "--record writes a file, not standard output: name one";
        }
        if (const std::optional<std::string> problem = ReportPathProblem(_record)) {
            return "cannot write the recording to " + _record + ": " + *problem;
        }
        _options.record = _record;
    }
    if (*_replayOption) {
        _options.replay = _replay;
    }
    // Runs once record and replay are stored in the options it is handed. The names it asks about
    // must be declared on the parser, since CLI11's count throws for an unknown one.
    if (const std::optional<std::string> problem =
            RecordingOptionsProblem(_options, [this](const char* name) { return _app.count(name) > 0; })) {
        return problem;
    }
    // Comes after the argument checks, so a bad argument is reported before a missing folder, and
    // before the dereference below.
    if (!_data.path) {
        return "cannot find the game's data folder (looked in " + _data.looked +
               "); name it with --assets DIR";
    }
    _options.assetsDir = *_data.path;
    if (*_screenshotOption) {
        _options.screenshot = _screenshot;
    }
    if (*_sizeOption) {
        int w = 0, h = 0;
        // The validator has already held the text to this form, so the result needs no test:
        // "540x960" gives 540 and 960.
        std::sscanf(_size.c_str(), "%dx%d", &w, &h);
        _options.size = std::make_pair(w, h);
    }
    if (_options.draw && !_options.headless) {
        return "--draw is for --headless runs: the window always draws";
    }
    // Reads the stored screenshot path, so it has to follow the copy above.
    if (_options.headless && _options.screenshot) {
        return "--screenshot needs the window (leave out --headless)";
    }
    return std::nullopt;
}

}  // namespace volley
