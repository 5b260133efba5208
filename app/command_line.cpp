/*
 * Turns the arguments into RunOptions and hands them to the window or the headless runner, or to a
 * subcommand. The data folder is looked up before the parser is built, because the help text shows
 * the default scene and its controls. Numbers are parsed as plain text and converted afterwards,
 * so that their range and wording are checked here. Subcommands return before those checks; after
 * them, options that depend on each other are compared once the fields they read are filled.
 */
#include "app/command_line.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/autoplayer.h"
#include "app/balance/balance_command.h"
#include "app/data_folder.h"
#include "app/headless_runner.h"
#include "app/number_options.h"
#include "app/replay/replay_options.h"
#include "app/run_options.h"
#include "app/scene_controls.h"
#include "app/window_runner.h"
#include "platform/core/log.h"
#include "save/save_commands.h"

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
    // A dash stands for standard output, so there is no file to check.
    if (path == "-") {
        return std::nullopt;
    }
    if (path.empty()) {
        return "the path is empty";
    }
    std::error_code error;
    const fs::path file(path);
    // With an error code these calls answer false instead of throwing, and an unreadable path
    // falls through to the tests below.
    if (fs::is_directory(file, error)) {
        return "it is a folder";
    }
    if (fs::exists(file, error)) {
        // For an existing file only its own permission counts. Asking with access leaves its
        // contents untouched, which opening it for writing might not.
        return ::access(path.c_str(), W_OK) == 0 ? std::nullopt
                                                 : std::optional<std::string>("it is not writable");
    }
    // A bare name such as "report.json" has an empty parent path, which means the current folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, error)) {
        return "the folder " + folder.string() + " does not exist";
    }
    // Making a new file takes both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "the folder " + folder.string() + " is not writable";
    }
    return std::nullopt;
}

// Lists the controls for the end of the help text, wrapped at about 100 columns between items. A
// scene that yields no controls adds nothing.
std::string ControlsHelp(const std::string& scenePath) {
    const std::vector<SceneControl> controls = ListSceneControls(scenePath);
    if (controls.empty()) {
        return "";
    }
    std::string text =
        "\nControls of the scene that an input script can operate (TIME click NAME, or\n"
        "TIME set NAME VALUE with a number for a slider and on or off for a toggle):\n";
    std::string line = " ";
    for (const SceneControl& control : controls) {
        const std::string item = " " + control.name + " (" + control.kind + ")";
        // Every item brings its own leading space, which together with the line's first one makes
        // an indent of two.
        if (line.size() + item.size() > 100) {
            text += line + "\n";
            line = " ";
        }
        line += item;
    }
    return text + line + "\n";
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    // Every message of the program starts with the same prefix, the engine log's echo too.
    EngineLog::SetConsolePrefix("volley: ");
    // Each use below passes 2, for a command line that cannot be carried out. Other statuses come
    // from the runners and subcommands.
    const auto fail = [&err](const std::string& message, int status) {
        err << "volley: " << message << "\n";
        return status;
    };
    // --assets is read before --help, which shows the scene that a run would play.
    std::optional<std::string> assetsChoice;
    // The loop stops one short, so a final "--assets" without a value is left for the parser to
    // report.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--assets") {
            assetsChoice = argv[i + 1];
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--assets=")) {
            // 9 is the length of "--assets=". This loop runs second, so the form with the equals
            // sign wins here over the other one.
            assetsChoice = std::string(argv[i]).substr(9);
        }
    }
    // A missing folder is no error yet: --help, --version and the save commands work without it.
    // It is reported just before a run would need it.
    const DataFolder data = FindDataFolder(assetsChoice);
    const std::string defaultScene =
        data.path ? DefaultScenePath(*data.path) : std::string("(no data folder)");

    CLI::App app{"Volley: aim, launch a volley of balls, clear the rows before they reach the finish line."};
    app.name("volley");
    app.set_version_flag("--version", "volley " VOLLEY_VERSION);
    RunOptions options;
    app.add_flag("--headless", options.headless, "Run without a window (no drawing, scripted input)");
    // CLI11 keeps references to these variables and fills them during parse, so they must live
    // until then. Whether an option was given is read from its option pointer, which tells an
    // empty value from an absent one.
    std::string seedText, dataDir, configDir, secondsText, frameTimeText, roundsText, report, inputScript,
        assetsText;
    auto* seedOption =
        app.add_option("--seed", seedText, "Seed every random source, for a replayable run")->type_name("N");
    auto* dataOption = app.add_option("--data-dir", dataDir, "Persistent data folder (save, logs, analytics)")
                           ->type_name("DIR");
    auto* configOption =
        app.add_option("--config-dir", configDir, "Folder of the preference file")->type_name("DIR");
    // Declared so that the parser accepts the option and the help shows it. The folder actually
    // used comes from the scan above, not from `assetsText`.
    app.add_option("--assets", assetsText, "The game's data folder (scenes, assets)")
        ->type_name("DIR")
        ->default_str(data.path ? *data.path : data.looked);
    // The default has to be in place before the option is added, as capture_default_str copies the
    // current value into the help.
    options.scene = defaultScene;
    app.add_option("--scene", options.scene, "Scene description file")
        ->type_name("FILE")
        ->capture_default_str();
    auto* secondsOption =
        app.add_option(
               "--seconds", secondsText,
               "Seconds of simulated game clock to run, not real time: the run goes as fast as it can "
               "(0: start, one frame, stop)")
            ->type_name("SECONDS");
    auto* frameTimeOption =
        app.add_option("--frame-time", frameTimeText, "Simulated seconds per headless frame")
            ->type_name("SECONDS")
            ->default_str("0.0166667");
    auto* reportOption =
        app.add_option("--report", report, "Write a JSON report of the final state to FILE or -")
            ->type_name("FILE");
    app.add_flag("--autoplay", options.autoplay,
                 "Let the built-in player aim, launch and restart after a game over");
    app.add_option("--player", options.player, "The built-in player of --autoplay")
        ->check(CLI::IsMember(AutoplayerNames()))
        ->capture_default_str();
    auto* roundsOption =
        app.add_option("--rounds", roundsText,
                       "Stop after N completed rounds (over new games too); needs --autoplay or --input")
            ->type_name("N");
    auto* inputOption = app.add_option("--input", inputScript,
                                       "Replay a script of timed input: TIME down|move|up screen X Y, "
                                       "TIME down|move|up world X Z, TIME click NAME, TIME set NAME VALUE")
                            ->type_name("SCRIPT");
    std::string record, replay;
    auto* recordOption =
        app.add_option("--record", record, "Record the run to FILE, to watch it again with --replay")
            ->type_name("FILE");
    auto* replayOption =
        app.add_option("--replay", replay, "Play the game recorded in FILE (with --headless and --report)")
            ->type_name("FILE");
    app.footer(ControlsHelp(defaultScene));

    std::string screenshot, size;
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot, "Write the last drawn frame of the window as a PNG file")
            ->type_name("FILE");
    auto* sizeOption =
        app.add_option("--size", size, "Drawable size of the window in pixels, WxH (default 540x960)")
            ->type_name("WxH")
            ->check([](const std::string& text) -> std::string {
                int w = 0, h = 0;
                char x = 0, rest = 0;
                // Exactly three conversions are wanted: "540x960" gives 3, "540x" gives 2, and
                // "540x960p" gives 4 because the last %c catches the extra character. An empty
                // return text means that the value is accepted.
                if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 16 ||
                    h < 16 || w > 16384 || h > 16384) {
                    return "expected WxH with sides from 16 to 16384 pixels, found " + text;
                }
                return {};
            });

    // Constructed before parse with the same app, and asked about the result only afterwards.
    BalanceCommandLine balance(app);

    // `volley save decode FILE` and `volley save encode < JSON > FILE`: looking into save files.
    CLI::App* save = app.add_subcommand("save", "Decode or encode a save file");
    // Plain `volley save` is a parse error; it needs decode or encode.
    save->require_subcommand(1);
    CLI::App* decode = save->add_subcommand("decode", "Print the JSON text of an encoded save file");
    std::string decodeFile;
    decode->add_option("FILE", decodeFile, "The save file")->required();
    CLI::App* encode = save->add_subcommand(
        "encode", "Read JSON text on standard input, write an encoded save to standard output");

    try {
        // CLI11 reports help and version by throwing, too. Those exceptions derive from
        // ParseError, so their handlers must come before the general one, or --help would end as a
        // failure.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << "volley " VOLLEY_VERSION "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        return fail(std::string(error.what()) + "\nRun with --help for more information.", 2);
    }
    // From here on the subcommands leave early, so a bad --seconds or a missing data folder does
    // not stop them.
    if (balance.BalanceParsed()) {
        return balance.RunBalanceCommand(out, err);
    }
    balance.ApplyTo(options);
    if (decode->parsed()) {
        return SaveDecodeCommand(decodeFile, out, err);
    }
    if (encode->parsed()) {
        return SaveEncodeCommand(in, out, err);
    }

    // Dereferencing the option asks whether it was given. Without --seed the field keeps what
    // RunOptions starts with, and the same holds for the blocks below.
    if (*seedOption) {
        const WholeNumber seed =
            ParseWholeNumber("--seed", seedText, 0, std::numeric_limits<std::uint64_t>::max());
        if (!seed.value) {
            return fail(seed.problem, 2);
        }
        options.seed = *seed.value;
    }
    if (*roundsOption) {
        const WholeNumber rounds = ParseWholeNumber("--rounds", roundsText, 1, MostRounds);
        if (!rounds.value) {
            return fail(rounds.problem, 2);
        }
        // The upper limit of a thousand million makes this narrowing lossless.
        options.rounds = static_cast<long long>(*rounds.value);
    }
    if (*secondsOption) {
        // The message spells out the limit, 365 * 24 * 3600 = 31536000, and has to change together
        // with LongestRunSeconds.
        const RealNumber seconds = ParseRealNumber("--seconds", secondsText, 0.0, false, LongestRunSeconds,
                                                   "a number of seconds from 0 to 31536000 (a year)");
        if (!seconds.value) {
            return fail(seconds.problem, 2);
        }
        options.seconds = *seconds.value;
    }
    if (*frameTimeOption) {
        const RealNumber frameTime = ParseRealNumber("--frame-time", frameTimeText, 0.0001, false, 1.0,
                                                     "a number of seconds from 0.0001 to 1");
        if (!frameTime.value) {
            return fail(frameTime.problem, 2);
        }
        options.frameTime = *frameTime.value;
    }
    // An empty folder would put the files at the root of the file system.
    if (*dataOption && dataDir.empty()) {
        return fail("--data-dir needs a folder; it was given an empty path", 2);
    }
    if (*configOption && configDir.empty()) {
        return fail("--config-dir needs a folder; it was given an empty path", 2);
    }
    if (*dataOption) {
        options.dataDir = dataDir;
    }
    if (*configOption) {
        options.configDir = configDir;
    }
    if (*inputOption) {
        options.inputScript = inputScript;
    }
    // This reads options.inputScript, so it must stay below the block that fills it. The parser
    // set options.autoplay directly.
    if (options.rounds && !options.autoplay && !options.inputScript) {
        return fail("--rounds counts rounds that someone plays: add --autoplay or --input SCRIPT", 2);
    }
    if (*reportOption) {
        // The path is tested now but opened later, so a run can still fail to write its report if
        // the folder changes meanwhile.
        if (const std::optional<std::string> problem = ReportPathProblem(report)) {
            return fail("cannot write the report to " + report + ": " + *problem, 2);
        }
        options.report = report;
    }
    if (*recordOption) {
        // ReportPathProblem accepts a dash, so it has to be turned away before that call.
        if (record == "-") {
            return fail("--record writes a file, not standard output: name one", 2);
        }
        if (const std::optional<std::string> problem = ReportPathProblem(record)) {
            return fail("cannot write the recording to " + record + ": " + *problem, 2);
        }
        options.record = record;
    }
    if (*replayOption) {
        options.replay = replay;
    }
    // Comes after the seed, report, record and replay fields are set, since it judges the options
    // together. The callback tells an option the user typed from one that merely has its default;
    // CLI11 throws for a name the app does not know.
    if (const std::optional<std::string> problem =
            RecordingOptionsProblem(options, [&app](const char* name) { return app.count(name) > 0; })) {
        return fail(*problem, 2);
    }
    // Checked after the options, so a mistake in them is reported first.
    if (!data.path) {
        return fail(
            "cannot find the game's data folder (looked in " + data.looked + "); name it with --assets DIR",
            2);
    }
    options.assetsDir = *data.path;
    if (*screenshotOption) {
        options.screenshot = screenshot;
    }
    if (*sizeOption) {
        int w = 0, h = 0;
        // The option's check has already accepted this text in the same form, so both numbers are
        // sure to be read.
        std::sscanf(size.c_str(), "%dx%d", &w, &h);
        options.size = std::make_pair(w, h);
    }
    if (options.headless) {
        // A headless run draws nothing, so there would be no last frame to save.
        if (options.screenshot) {
            return fail("--screenshot needs the window (leave out --headless)", 2);
        }
        return RunHeadless(options, out, err);
    }
    return RunWindow(options, out, err);
}

}  // namespace volley
