#pragma once
// The options of a run, headless or in the window, on the `volley` command line: declared on the parser
// first, then, once the arguments are parsed, checked and turned into the run's options. The checks run
// in a fixed order and the first problem found is the one reported.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "app/core/data_folder.h"
#include "app/core/run_options.h"

namespace volley {

class RunCommandOptions {
  public:
    // Adds the options to `app` (and the scene's controls to its footer); `data` is the data folder that
    // --assets names, found before parsing so that --help shows the scene a run would play.
    RunCommandOptions(CLI::App& app, DataFolder data);
    RunCommandOptions(const RunCommandOptions&) = delete;
    RunCommandOptions& operator=(const RunCommandOptions&) = delete;

    // What the parser wrote directly (flags, --scene, --player); other commands may add theirs before the
    // check (the balance options' --games, --trace, --set).
    RunOptions& options() { return _options; }
    // Checks what was parsed and completes options(); the problem of the first option that does not hold
    // (a bad-arguments exit), or nothing.
    std::optional<std::string> Check();

  private:
    DataFolder _data;
    RunOptions _options;
    std::string _seedText, _dataDir, _configDir, _secondsText, _frameTimeText, _roundsText, _report,
        _inputScript, _assetsText, _screenshot, _size, _record, _replay;
    CLI::App& _app;
    CLI::Option* _seedOption = nullptr;
    CLI::Option* _dataOption = nullptr;
    CLI::Option* _configOption = nullptr;
    CLI::Option* _secondsOption = nullptr;
    CLI::Option* _frameTimeOption = nullptr;
    CLI::Option* _reportOption = nullptr;
    CLI::Option* _roundsOption = nullptr;
    CLI::Option* _inputOption = nullptr;
    CLI::Option* _recordOption = nullptr;
    CLI::Option* _replayOption = nullptr;
    CLI::Option* _screenshotOption = nullptr;
    CLI::Option* _sizeOption = nullptr;
};

}  // namespace volley
