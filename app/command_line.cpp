#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/balance/balance_command.h"
#include "app/core/data_folder.h"
#include "app/core/run_options.h"
#include "app/headless_runner.h"
#include "app/run_command_options.h"
#include "app/window_runner.h"
#include "platform/core/log.h"
#include "save/save_commands.h"

namespace volley {

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    // Every message of the program starts with the same prefix, the engine log's echo too.
    EngineLog::SetConsolePrefix("volley: ");
    const auto fail = [&err](const std::string& message, int status) {
        err << "volley: " << message << "\n";
        return status;
    };
    // --assets is read before --help, which shows the scene that a run would play.
    std::optional<std::string> assetsChoice;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--assets") {
            assetsChoice = argv[i + 1];
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--assets=")) {
            assetsChoice = std::string(argv[i]).substr(9);
        }
    }
    CLI::App app{"Volley: aim, launch a volley of balls, clear the rows before they reach the finish line."};
    app.name("volley");
    app.set_version_flag("--version", "volley " VOLLEY_VERSION);
    RunCommandOptions run(app, FindDataFolder(assetsChoice));
    RunOptions& options = run.options();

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
    } catch (const CLI::CallForVersion&) {
        out << "volley " VOLLEY_VERSION "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        return fail(std::string(error.what()) + "\nRun with --help for more information.", 2);
    }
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

    if (const std::optional<std::string> problem = run.Check()) {
        return fail(*problem, 2);
    }
    if (options.headless) {
        return RunHeadless(options, out, err);
    }
    return RunWindow(options, out, err);
}

}  // namespace volley
