/*
 * Binds the command line to the fields of BalanceCommandLine, then acts on what was parsed. The
 * constructor must run before parsing, because it registers the options that fill those fields.
 * Afterwards a caller either runs the balance command, which picks one action by the subcommand
 * that was parsed, or has ApplyTo copy the headless run's options into its RunOptions. Values are
 * checked while parsing, so bad numbers and malformed overrides are refused before anything is
 * played.
 */
#include "app/balance/balance_command.h"

#include <limits>

#include "app/balance/balance_plan.h"
#include "app/balance/child_process.h"
#include "app/core/number_options.h"
#include "app/core/run_options.h"
#include "app/core/scene_overrides.h"
#include "app/planner/autoplayers.h"

namespace volley {
namespace {

// A whole number in [lowest, highest], refused with what is wanted (never a bound of a number type).
CLI::Validator WholeNumberIn(unsigned long long lowest, unsigned long long highest) {
    // CLI11 takes an empty string from a validator as acceptance and other text as the error to
    // show. The empty description keeps the range out of the help text.
    return CLI::Validator(
        [lowest, highest](std::string& text) -> std::string {
            const WholeNumber number = ParseWholeNumber("it", text, lowest, highest);
            return number.value ? std::string() : number.problem;
        },
        "");
}

// Fields wider than int, such as _games and _shardNumber, are held to this bound as well.
constexpr unsigned long long IntAtMost = std::numeric_limits<int>::max();

// The parsed result is thrown away, since only the error text matters here. ApplyTo parses the
// same text again later and can rely on it having passed this check.
std::string CheckOverride(const std::string& text) {
    try {
        ParseSceneOverride(text);
        return {};
    } catch (const SceneOverrideError& error) {
        return error.what();
    }
}

std::string CheckSweep(const std::string& text) {
    try {
        ParseSweep(text);
        return {};
    } catch (const SceneOverrideError& error) {
        return error.what();
    }
}

// The options that say which games a run plays, for `balance` and for `balance plan`.
CLI::Option* AddGameOptions(CLI::App& app, BalanceOptions& options, std::string& scene) {
    // `balance` and `balance plan` both register these options on the same BalanceOptions, so a
    // value given at either level ends up in one place. The defaults shown in the help are the
    // ones the struct holds at this moment.
    app.add_option("--games", options.games, "Games to play (at every point of a sweep)")
        ->check(WholeNumberIn(1, IntAtMost))
        ->type_name("N")
        ->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the first game; game i plays seed + i")
        ->check(WholeNumberIn(0, std::numeric_limits<std::uint64_t>::max()))
        ->type_name("N")
        ->capture_default_str();
    CLI::Option* sceneOption = app.add_option("--scene", scene, "Scene description file");
    app.add_option("--set", options.sets,
                   "Change a scene field for every game: Component.field=value (repeatable)")
        ->check(CheckOverride)
        ->take_all();
    app.add_option(
           "--sweep", options.sweep,
           "Play the same seeds with each value of a scene field: Component.field=v1;v2;... (repeatable: "
           "every combination)")
        ->check(CheckSweep)
        ->take_all();
    app.add_option("--player", options.player, "The built-in player")
        ->check(CLI::IsMember(AutoplayerNames()))
        ->capture_default_str();
    app.add_option("--round-limit", options.roundLimit, "Stop a game still playing after N rounds")
        ->check(WholeNumberIn(1, IntAtMost))
        ->type_name("N")
        ->capture_default_str();
    app.add_option("--shard-size", options.shardSize, "Games of one point in a shard of the plan")
        ->check(WholeNumberIn(1, IntAtMost))
        ->type_name("N")
        ->capture_default_str();
    app.add_flag("--record", options.record,
                 "Record every game; index.html lists them with the command that watches each");
    // Handed back so that the caller can later tell whether --scene was given at all, which the
    // text alone would not show.
    return sceneOption;
}

}  // namespace

// CLI11 keeps references to the members bound here, so this object has to stay alive and at the
// same address until parsing is over.
BalanceCommandLine::BalanceCommandLine(CLI::App& app) {
    _gamesOption = app.add_option("--games", _games, "Stop after N game overs")
                       ->check(WholeNumberIn(1, IntAtMost))
                       ->type_name("N");
    _traceOption = app.add_option("--trace", _trace,
                                  "Write what each game did (rounds, balls, damage, what ended it) to FILE")
                       ->type_name("FILE");
    app.add_option("--set", _sets,
                   "Change a field of every component of a type in the scene: Component.field=value "
                   "(repeatable), e.g. ItemsGenerator._bombSpawnRound=4")
        ->check(CheckOverride)
        ->take_all();

    _balance =
        app.add_subcommand("balance", "Play seeded games to their game over and report on the balance");
    // No subcommand means playing the games right here, and two at once are refused.
    // RunBalanceCommand depends on this: at most one of its subcommand branches can apply.
    _balance->require_subcommand(0, 1);
    _sceneOption = AddGameOptions(*_balance, _options, _scene);
    _balance->add_option("--jobs", _options.jobs, "Games played at once (default: every core)")
        ->check(WholeNumberIn(1, 1024))
        ->type_name("N");
    // Not marked as required, because `merge`, `status` and the like take their folder as DIR and
    // would otherwise be refused without --out. RunBalanceCommand asks for it when no subcommand
    // was given.
    _balance->add_option("--out", _options.out, "Folder of balance.json, the figures and index.html");
    _balance
        ->add_option("--compare", _options.compare,
                     "Draw the reports in two folders side by side (into --out) instead of playing")
        ->expected(2);

    _plan = _balance->add_subcommand("plan", "Write the plan of a run for several machines into --out");
    _planSceneOption = AddGameOptions(*_plan, _options, _scene);
    _plan->add_option("--out", _options.out, "Folder of the plan, the shards' results and the report")
        ->required();

    _run = _balance->add_subcommand("run", "Play one shard of the plan in DIR");
    _run->add_option("DIR", _folder, "Folder of the plan")->required();
    _shardOption = _run->add_option("--shard", _shardNumber, "The shard to play")
                       ->check(WholeNumberIn(0, IntAtMost))
                       ->type_name("I");
    // Giving this together with --shard is a parse error, so the choice made in RunBalanceCommand
    // never has to rank the two.
    _offsetOption = _run->add_option("--shard-offset", _shardOffset,
                                     "Play shard B + SLURM_ARRAY_TASK_ID (the task of a Slurm job array)")
                        ->check(WholeNumberIn(0, IntAtMost))
                        ->type_name("B")
                        ->excludes(_shardOption);
    // Goes to the shard's own setting, so a --jobs given to `balance` before `run` has no effect
    // on the shard.
    _run->add_option("--jobs", _shard.jobs, "Games played at once (default: the processors given to it)")
        ->check(WholeNumberIn(1, 1024))
        ->type_name("N");

    _merge = _balance->add_subcommand("merge", "Make the report of the shards in DIR that are done");
    _merge->add_option("DIR", _folder, "Folder of the plan")->required();

    _status =
        _balance->add_subcommand("status", "Count the shards of the plan in DIR done, running and failed");
    _status->add_option("DIR", _folder, "Folder of the plan")->required();

    _slurm = _balance->add_subcommand(
        "slurm", "Submit the shards of the plan in DIR that are not done to Slurm, and a merge after them");
    _slurm->add_option("--at-once", _slurmOptions.atOnce, "Tasks of an array that run at once")
        ->check(WholeNumberIn(1, IntAtMost))
        ->type_name("N");
    _slurm->add_option("DIR", _slurmOptions.folder, "Folder of the plan, shared by the nodes")->required();
    // Whatever follows DIR goes to sbatch: --partition=..., --time=..., --cpus-per-task=...
    _slurm->prefix_command();
}

// Works on copies of the parsed options, so the call leaves this object as it was. Usage errors
// found here return 2, and otherwise the result is that of the function called.
int BalanceCommandLine::RunBalanceCommand(std::ostream& out, std::ostream& err) const {
    BalanceOptions options = _options;
    // Both options write to the same _scene, so one assignment serves whichever was given. With
    // neither, the scene set by BalanceOptions itself stays.
    if (*_sceneOption || *_planSceneOption) {
        options.scene = _scene;
    }
    if (_plan->parsed()) {
        return WriteBalancePlan(options, OwnExecutable(), err);
    }
    if (_run->parsed()) {
        ShardChoice choice = _shard;
        // Asks whether the option was given, not what it holds: `--shard 0` is a valid choice,
        // while a plain 0 is also what _shardNumber holds when nobody named a shard.
        if (*_shardOption) {
            choice.shard = _shardNumber;
        } else if (*_offsetOption) {
            choice.offset = _shardOffset;
        } else {
            err << "volley: balance run: name the shard with --shard I\n";
            return 2;
        }
        return RunBalanceShard(_folder, choice, OwnExecutable(), err);
    }
    if (_merge->parsed()) {
        return MergeBalance(_folder, err);
    }
    if (_status->parsed()) {
        return BalanceStatus(_folder, out, err);
    }
    if (_slurm->parsed()) {
        SlurmOptions options = _slurmOptions;
        // The arguments CLI11 left unparsed, in their order on the command line.
        options.sbatch = _slurm->remaining();
        return SubmitToSlurm(options, out, err);
    }
    if (options.out.empty()) {
        err << "volley: balance: --out is required\nRun with --help for more information.\n";
        return 2;
    }
    return RunBalance(options, OwnExecutable(), err);
}

// Fields whose option was not given keep what the caller put there. Scene overrides are added
// behind those already in the list, in command-line order.
void BalanceCommandLine::ApplyTo(RunOptions& options) const {
    if (*_gamesOption) {
        options.games = _games;
    }
    if (*_traceOption) {
        options.trace = _trace;
    }
    for (const std::string& set : _sets) {
        options.sceneOverrides.push_back(ParseSceneOverride(set));
    }
}

}  // namespace volley
