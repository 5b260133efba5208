/*
 * Declares the options of balance runs to CLI11 and passes on what was parsed by one of two
 * routes: ApplyTo copies the top-level options into a RunOptions, while RunBalanceCommand starts
 * the subcommand's run. CLI11 writes straight into this object's members while parsing, so the
 * object has to stay alive and in place until then, and both methods give meaningful results only
 * afterwards.
 */
#include "app/balance/balance_command.h"

#include <limits>

#include "app/autoplayer.h"
#include "app/balance/child_process.h"
#include "app/balance/scene_overrides.h"
#include "app/number_options.h"
#include "app/run_options.h"

namespace volley {
namespace {

// A whole number in [lowest, highest], refused with what is wanted (never a bound of a number type).
CLI::Validator WholeNumberIn(unsigned long long lowest, unsigned long long highest) {
    // CLI11 reads an empty result as accepted and any other text as the error message. The bounds
    // are captured by value because the validator outlives this call.
    return CLI::Validator(
        [lowest, highest](std::string& text) -> std::string {
            const WholeNumber number = ParseWholeNumber("it", text, lowest, highest);
            return number.value ? std::string() : number.problem;
        },
        "");
}

// Upper bound of --games and --round-limit, so that their values fit an int.
constexpr unsigned long long IntAtMost = std::numeric_limits<int>::max();

std::string CheckOverride(const std::string& text) {
    // Parses only to find errors and drops the result; ApplyTo parses the text again. Turning the
    // exception into text lets CLI11 report it like any other bad option.
    try {
        ParseSceneOverride(text);
        return {};
    } catch (const SceneOverrideError& error) {
        return error.what();
    }
}

}  // namespace

BalanceCommandLine::BalanceCommandLine(CLI::App& app) {
    // The option pointer is kept because it tells whether --games was given at all.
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
    // Bound to _options, apart from the top-level --games and --set, which have members of their
    // own.
    _balance->add_option("--games", _options.games, "Games to play")
        ->check(WholeNumberIn(1, IntAtMost))
        ->type_name("N")
        ->capture_default_str();
    _balance->add_option("--seed", _options.seed, "Seed of the first game; game i plays seed + i")
        ->check(WholeNumberIn(0, std::numeric_limits<std::uint64_t>::max()))
        ->type_name("N")
        ->capture_default_str();
    _balance->add_option("--jobs", _options.jobs, "Games played at once (default: every core)")
        ->check(WholeNumberIn(1, 1024))
        ->type_name("N");
    _sceneOption = _balance->add_option("--scene", _scene, "Scene description file");
    _balance
        ->add_option("--set", _options.sets,
                     "Change a scene field for every game: Component.field=value (repeatable)")
        ->check(CheckOverride)
        ->take_all();
    _balance->add_option("--player", _options.player, "The built-in player")
        ->check(CLI::IsMember(AutoplayerNames()))
        ->capture_default_str();
    _balance->add_option("--round-limit", _options.roundLimit, "Stop a game still playing after N rounds")
        ->check(WholeNumberIn(1, IntAtMost))
        ->type_name("N")
        ->capture_default_str();
    // Demanded only when the balance subcommand is used, so other runs do without it.
    _balance->add_option("--out", _options.out, "Folder of balance.json, the figures and index.html")
        ->required();
    _balance
        ->add_option("--compare", _options.compare,
                     "Draw the reports in two folders side by side (into --out) instead of playing")
        ->expected(2);
}

int BalanceCommandLine::RunBalanceCommand(std::ostream& err) const {
    // Works on a copy since the method is const. The scene is set only when --scene was given,
    // which otherwise leaves the default of BalanceOptions.
    BalanceOptions options = _options;
    if (*_sceneOption) {
        options.scene = _scene;
    }
    return RunBalance(options, OwnExecutable(), err);
}

void BalanceCommandLine::ApplyTo(RunOptions& options) const {
    if (*_gamesOption) {
        options.games = _games;
    }
    if (*_traceOption) {
        options.trace = _trace;
    }
    // These texts have already passed CheckOverride. They are appended, so overrides already in
    // options stay ahead of them.
    for (const std::string& set : _sets) {
        options.sceneOverrides.push_back(ParseSceneOverride(set));
    }
}

}  // namespace volley
