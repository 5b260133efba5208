#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/autoplayer.h"
#include "app/balance/balance_command.h"
#include "app/headless_runner.h"
#include "app/run_options.h"
#include "app/window_runner.h"
#include "save/save_commands.h"

namespace volley {

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    CLI::App app{"Volley: aim, launch a volley of balls, clear the rows before they reach the finish line."};
    app.name("volley");
    RunOptions options;
    app.add_flag("--headless", options.headless, "Run without a window (no drawing, scripted input)");
    std::uint64_t seed = 0;
    // CLI11 reads "-3" into an unsigned seed as 2^64 - 3; a negative seed is refused instead.
    auto* seedOption = app.add_option("--seed", seed, "Seed every random source, for a replayable run")
                           ->check(CLI::NonNegativeNumber);
    std::string dataDir, configDir;
    auto* dataOption =
        app.add_option("--data-dir", dataDir, "Persistent data folder (save, logs, analytics)");
    auto* configOption = app.add_option("--config-dir", configDir, "Folder of the preference file");
    app.add_option("--scene", options.scene, "Scene description file")->capture_default_str();
    double seconds = 0.0;
    auto* secondsOption =
        app.add_option("--seconds", seconds, "Real seconds to simulate (0: start, one frame, stop)")
            ->check(CLI::NonNegativeNumber)
            ->capture_default_str();
    app.add_option("--frame-time", options.frameTime, "Real seconds per headless frame")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    std::string report;
    auto* reportOption =
        app.add_option("--report", report, "Write a JSON report of the final state to FILE or -");
    app.add_flag("--autoplay", options.autoplay,
                 "Let the built-in player aim, launch and restart after a game over");
    app.add_option("--player", options.player, "The built-in player of --autoplay")
        ->check(CLI::IsMember(AutoplayerNames()))
        ->capture_default_str();
    long long rounds = 0;
    auto* roundsOption =
        app.add_option("--rounds", rounds, "Stop after N completed rounds (over new games too)")
            ->check(CLI::PositiveNumber);
    std::string inputScript;
    auto* inputOption = app.add_option("--input", inputScript,
                                       "Replay a script of timed input: TIME down|move|up screen X Y, "
                                       "TIME down|move|up world X Z, TIME click NAME");

    std::string screenshot, size;
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot, "Write the last drawn frame of the window as a PNG file");
    auto* sizeOption =
        app.add_option("--size", size, "Drawable size of the window in pixels, WxH (default 540x960)")
            ->check([](const std::string& text) -> std::string {
                int w = 0, h = 0;
                char x = 0, rest = 0;
                if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 16 ||
                    h < 16 || w > 16384 || h > 16384) {
                    return "expected WxH with sides from 16 to 16384 pixels, found " + text;
                }
                return {};
            });

    BalanceCommandLine balance(app);

    // `volley save decode FILE` and `volley save encode < JSON > FILE`: looking into save files.
    CLI::App* save = app.add_subcommand("save", "Decode or encode a save file");
    save->require_subcommand(1);
    CLI::App* decode = save->add_subcommand("decode", "Print the JSON text of an encoded save file");
    std::string decodeFile;
    decode->add_option("FILE", decodeFile, "The save file")->required();
    CLI::App* encode = save->add_subcommand(
        "encode", "Read JSON text on standard input, write an encoded save to standard output");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "volley: " << error.what() << "\nRun with --help for more information.\n";
        return 2;
    }
    if (balance.BalanceParsed()) {
        return balance.RunBalanceCommand(err);
    }
    balance.ApplyTo(options);
    if (decode->parsed()) {
        return SaveDecodeCommand(decodeFile, out, err);
    }
    if (encode->parsed()) {
        return SaveEncodeCommand(in, out, err);
    }
    if (*seedOption) {
        options.seed = seed;
    }
    if (*dataOption) {
        options.dataDir = dataDir;
    }
    if (*configOption) {
        options.configDir = configDir;
    }
    if (*reportOption) {
        options.report = report;
    }
    if (*roundsOption) {
        options.rounds = rounds;
    }
    if (*inputOption) {
        options.inputScript = inputScript;
    }
    if (*secondsOption) {
        options.seconds = seconds;
    }
    if (*roundsOption) {
        options.rounds = rounds;
    }
    if (*inputOption) {
        options.inputScript = inputScript;
    }
    if (*screenshotOption) {
        options.screenshot = screenshot;
    }
    if (*sizeOption) {
        int w = 0, h = 0;
        std::sscanf(size.c_str(), "%dx%d", &w, &h);
        options.size = std::make_pair(w, h);
    }
    if (options.headless) {
        if (options.screenshot) {
            err << "volley: --screenshot needs the window (leave out --headless)\n";
            return 2;
        }
        return RunHeadless(options, out, err);
    }
    return RunWindow(options, out, err);
}

}  // namespace volley
