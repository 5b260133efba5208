#pragma once
// The command-line parts of balance runs: the options a headless run takes for them (`--games N`: stop
// after N game overs; `--trace FILE`: write the per-game trace; `--set Component.field=value`: change the
// scene description) and the `balance` subcommand itself, with its own subcommands for plans that many
// machines share: `plan`, `run`, `merge`, `status` and `slurm`.
#include <CLI/CLI.hpp>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/balance/balance_run.h"
#include "app/balance/slurm_submit.h"

namespace volley {

struct RunOptions;

class BalanceCommandLine {
  public:
    // Adds the options and the subcommand to `app`.
    explicit BalanceCommandLine(CLI::App& app);

    bool BalanceParsed() const { return _balance->parsed(); }
    int RunBalanceCommand(std::ostream& out, std::ostream& err) const;
    // The headless run's share of what was parsed.
    void ApplyTo(RunOptions& options) const;

  private:
    CLI::App* _balance = nullptr;
    CLI::App *_plan = nullptr, *_run = nullptr, *_merge = nullptr, *_status = nullptr, *_slurm = nullptr;
    BalanceOptions _options;
    std::string _folder;
    ShardChoice _shard;
    long long _shardNumber = 0, _shardOffset = 0;
    CLI::Option *_shardOption = nullptr, *_offsetOption = nullptr;
    SlurmOptions _slurmOptions;
    CLI::Option* _sceneOption = nullptr;
    CLI::Option* _planSceneOption = nullptr;
    std::string _scene;
    long long _games = 0;
    CLI::Option* _gamesOption = nullptr;
    std::string _trace;
    CLI::Option* _traceOption = nullptr;
    std::vector<std::string> _sets;
};

}  // namespace volley
