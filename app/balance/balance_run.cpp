/*
 * Turns balance options into a plan of shards, plays its games as child processes and gathers
 * their traces into a report, or draws two finished reports side by side. RunBalance does all of
 * it in one process; WriteBalancePlan, RunBalanceShard and MergeBalance split the same steps over
 * separate runs that meet only in the plan's folder. Both routes list games with GamesOf, play
 * them with PlayGames, write one result per shard and end in Merge. The plan has to come first,
 * because starting one deletes the results already in its folder. Exit status 2 means bad input, 1
 * a failure or missing shards.
 */
#include "app/balance/balance_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/balance/balance_data.h"
#include "app/balance/balance_figures.h"
#include "app/balance/balance_plan.h"
#include "app/balance/balance_report.h"
#include "app/balance/child_process.h"
#include "app/balance/game_pool.h"
#include "app/balance/game_recordings.h"
#include "app/balance/shard_store.h"
#include "app/core/data_folder.h"
#include "app/core/game_setup.h"
#include "app/core/number_options.h"
#include "app/core/scene_overrides.h"
#include "platform/scene/scene_loader.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
using ReportJson = nlohmann::ordered_json;

// Redraws a single line in place: the carriage return goes back to its start, and End moves below
// it. Other output to the same stream between Show and End would land in the middle of the bar.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, int total) : _err(err), _total(total) {}
    void Show(int done, int running) {
        constexpr int Width = 30;
        // Whole cells, rounded down: 50 of 200 games give 50 * 30 / 200 = 7 of the 30. done must
        // not exceed the total, or the number of dashes would be negative. With no games the bar
        // is full.
        const int filled = _total > 0 ? done * Width / _total : Width;
        // The spaces at the end wipe the last character of a longer line before it, as when 10
        // running becomes 9.
        _err << "\rvolley balance [" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(Width - filled), '-') << "] " << done << "/" << _total
             << " games, " << running << " running  " << std::flush;
    }
    void End() { _err << "\n"; }

  private:
    std::ostream& _err;
    int _total;
};

// Needs two folders in options.compare, since both runs are passed on by index. A report that
// cannot be read gives 2, before the output folder is touched; figures that cannot be written give
// 1.
int Compare(const BalanceOptions& options, std::ostream& err) {
    std::vector<BalanceData> runs;
    try {
        for (const std::string& folder : options.compare) {
            runs.push_back(BalanceData::Read((fs::path(folder) / "balance.json").string()));
            // The folder's own name ("report/" and "a/report" are "report").
            std::string label = folder;
            // A path ending in a slash has an empty filename(), so the slashes go first. The size
            // check keeps "/" itself from becoming empty.
            while (label.size() > 1 && label.back() == '/') {
                label.pop_back();
            }
            runs.back().label = fs::path(label).filename().string();
        }
    } catch (const std::exception& error) {
        err << "volley: balance: " << error.what() << "\n";
        return 2;
    }
    // "a/report" and "b/report" would both be called "report", so the folders as given tell them
    // apart instead.
    if (runs.size() == 2 && runs[0].label == runs[1].label) {
        runs[0].label = options.compare[0];
        runs[1].label = options.compare[1];
    }
    std::error_code failed;
    fs::create_directories(options.out, failed);
    std::string error;
    // When the folder could not be made, nothing is drawn and error stays empty, so the message
    // below is chosen by failed.
    if (failed || !WriteBalanceFigures({&runs[0], &runs[1]}, options.out, error)) {
        err << "volley: balance: "
            << (failed ? "cannot make " + options.out + ": " + failed.message() : error) << "\n";
        return 1;
    }
    err << "volley: balance: " << (fs::path(options.out) / "index.html").string() << "\n";
    return 0;
}

// The plan of the options; throws what MakePlan throws.
BalancePlan PlanOf(const BalanceOptions& options, const std::string& executable) {
    PlanInputs inputs;
    inputs.scene = options.scene;
    inputs.set = options.sets;
    inputs.sweep = options.sweep;
    inputs.player = options.player;
    inputs.seed = options.seed;
    inputs.games = options.games;
    inputs.roundLimit = options.roundLimit;
    inputs.shardSize = options.shardSize;
    inputs.record = options.record;
    // Absolute and normalised, so that the path holds from any working directory: "bin/../volley"
    // started in /home becomes "/home/volley".
    return MakePlan(inputs, fs::absolute(executable).lexically_normal().string());
}

// The plan in its folder, with no shards yet and nothing left of an earlier plan's results.
bool StartPlanFolder(const BalancePlan& plan, const fs::path& folder, std::string& error) {
    // One error code runs through all the steps. A call that succeeds clears it, so each step is
    // skipped after a failure; otherwise the first error would be lost.
    std::error_code failed;
    fs::create_directories(folder, failed);
    for (const char* old : {"shards", ".work", "points", "sweep.svg", "replays"}) {
        if (!failed) {
            // Removing what is not there is no error, so a new folder passes through here as well.
            fs::remove_all(folder / old, failed);
        }
    }
    if (!failed) {
        fs::create_directories(folder / "shards", failed);
    }
    if (failed) {
        error = "cannot make " + folder.string() + ": " + failed.message();
        return false;
    }
    // The plan goes in last, so a new plan.json never stands beside the shards of an older plan.
    return WriteFileWhole(folder / "plan.json", plan.ToJson().dump(1) + "\n", error);
}

// The executable comes from the caller, not from the plan, so each process that plays a shard
// names the program it runs. Zero or negative jobs means as many games at once as
// AvailableProcessors counts.
PoolSettings SettingsOf(const BalancePlan& plan, const std::string& executable, int jobs) {
    PoolSettings settings;
    settings.executable = executable;
    settings.scene = plan.scene;
    settings.player = plan.player;
    settings.roundLimit = plan.roundLimit;
    settings.jobs = jobs > 0 ? jobs : AvailableProcessors();
    return settings;
}

// The games of one shard, in seed order, played in folders under `work`; recorded, when the plan says so,
// into the folder of the report `out`.
std::vector<PoolGame> GamesOf(const BalancePlan& plan, int shard, const fs::path& work, const fs::path& out) {
    const PlanShard& planned = plan.shards[static_cast<std::size_t>(shard)];
    const std::vector<std::string> set =
        PointSets(plan, plan.points[static_cast<std::size_t>(planned.point)]);
    std::vector<PoolGame> games;
    for (int i = 0; i < planned.games; ++i) {
        // The seed depends only on the game's place in its point, not on the shard or the machine:
        // with plan seed 1 and a shard whose first game is 100, i = 2 plays seed 103. Merge works
        // out the same sum again, so the two must change together.
        const std::uint64_t seed = plan.seed + static_cast<std::uint64_t>(planned.firstGame + i);
        // Each game gets a folder of its own, work/shard/i, which PlayGames empties before the
        // start. An empty recording path means that the game is not recorded.
        games.push_back(PoolGame{
            seed, set, work / std::to_string(shard) / std::to_string(i),
            plan.record ? PointFolder(plan, planned.point, out) / GameRecordingName(seed) : fs::path()});
    }
    return games;
}

// Stamps the result with the version, the plan's id and the scene's hash, which tie it to what was
// played. The games are sized here already, so that callers can store each trace by its index in
// whatever order the games end.
ShardResult ResultOf(const BalancePlan& plan, const std::string& planId, int shard, std::string sceneHash) {
    const PlanShard& planned = plan.shards[static_cast<std::size_t>(shard)];
    ShardResult result;
    result.version = VolleyVersion();
    result.planId = planId;
    result.sceneHash = std::move(sceneHash);
    result.shard = shard;
    result.point = planned.point;
    result.firstGame = planned.firstGame;
    result.games.resize(static_cast<std::size_t>(planned.games));
    return result;
}

// There is no default case, so a compiler can warn when a new state is left out. NotStarted leaves
// the switch and shares the return at the end.
const char* StateName(ShardState state) {
    switch (state) {
        case ShardState::Done:
            return "done";
        case ShardState::Foreign:
            return "foreign";
        case ShardState::Running:
            return "running";
        case ShardState::Queued:
            return "queued";
        case ShardState::Failed:
            return "failed";
        case ShardState::NotStarted:
            break;
    }
    return "not started";
}

// The report of the shards that are done; 1 when some are missing, naming them and why.
int Merge(const BalancePlan& plan, const fs::path& folder, std::ostream& err) {
    // The id is worked out once and handed to each LookAtShard call, which judges the shard
    // against it.
    const std::string planId = plan.Id();
    std::vector<std::vector<BalanceGame>> games(plan.points.size());
    std::vector<int> missing;
    std::map<std::string, std::vector<int>> missingBy;  // why -> shards
    for (std::size_t s = 0; s < plan.shards.size(); ++s) {
        ShardLook look = LookAtShard(plan, planId, folder, static_cast<int>(s), true);
        if (look.state != ShardState::Done) {
            missing.push_back(static_cast<int>(s));
            // Shards missing for the same reason share a key, and so one line of output: if 2 and
            // 5 are both not started and have no note, the key is "not started" and holds both.
            missingBy[std::string(StateName(look.state)) + (look.note.empty() ? "" : ": " + look.note)]
                .push_back(static_cast<int>(s));
            continue;
        }
        // A point's games may be spread over several shards; they are appended in shard order,
        // with the seed rebuilt from the shard's first game. Game 3 of a shard starting at 100, in
        // a plan of seed 1, gets 1 + 100 + 3 = 104.
        std::vector<BalanceGame>& point = games[static_cast<std::size_t>(look.result.point)];
        for (std::size_t i = 0; i < look.result.games.size(); ++i) {
            point.push_back(BalanceGame{
                plan.seed + static_cast<std::uint64_t>(look.result.firstGame) + static_cast<std::uint64_t>(i),
                std::move(look.result.games[i])});
        }
    }
    std::string error;
    // The report is written even when shards are missing, and is told which ones. Status 1 then
    // says that it is partial, not that there is none.
    if (!WriteBalanceReport(plan, games, missing, folder, error)) {
        err << "volley: balance: " << error << "\n";
        return 1;
    }
    for (const auto& [why, shards] : missingBy) {
        err << "volley: balance: missing shard" << (shards.size() > 1 ? "s " : " ") << ShardRanges(shards)
            << " (" << why << ")\n";
    }
    if (!missing.empty()) {
        err << "volley: balance: the report holds " << plan.shards.size() - missing.size() << " of "
            << plan.shards.size() << " shards: " << (folder / "index.html").string() << "\n";
        return 1;
    }
    err << "volley: balance: " << (folder / "index.html").string() << "\n";
    return 0;
}

// The plan of the options, written into options.out: 0, or the exit status of what failed (said on `err`).
int StartPlan(const BalanceOptions& options, const std::string& executable, BalancePlan& plan,
              std::ostream& err) {
    try {
        // The plan is made before the folder is touched, so options that MakePlan refuses leave an
        // earlier report as it was.
        plan = PlanOf(options, executable);
    } catch (const std::exception& error) {
        err << "volley: balance: " << error.what() << "\n";
        return 2;
    }
    std::string error;
    if (!StartPlanFolder(plan, options.out, error)) {
        err << "volley: balance: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunBalance(const BalanceOptions& options, const std::string& executable, std::ostream& err) {
    if (!options.compare.empty()) {
        return Compare(options, err);
    }
    BalancePlan plan;
    // From here on the folder holds this plan alone; earlier shards are gone.
    if (const int status = StartPlan(options, executable, plan, err); status != 0) {
        return status;
    }
    const fs::path out(options.out);
    const std::string planId = plan.Id();
    const fs::path work = out / ".work";

    // Every game of every shard in one pool; a shard's result is written once its last game has ended.
    std::vector<PoolGame> games;
    // PlayGames knows only places in the flat list, and this leads back to the shard. With shards
    // of 3 and 2 games, pool game 4 is shard 1, index 1. It must grow in step with games.
    std::vector<std::pair<int, int>> shardOf;  // game -> shard, index in it
    std::vector<ShardResult> results;
    std::vector<int> left;
    for (std::size_t s = 0; s < plan.shards.size(); ++s) {
        const std::vector<PoolGame> shardGames = GamesOf(plan, static_cast<int>(s), work, out);
        for (std::size_t i = 0; i < shardGames.size(); ++i) {
            games.push_back(shardGames[i]);
            shardOf.emplace_back(static_cast<int>(s), static_cast<int>(i));
        }
        // The plan was made by this same process, so its scene hash is taken over as it is.
        // RunBalanceShard, which may run later or elsewhere, works out the hash afresh.
        results.push_back(ResultOf(plan, planId, static_cast<int>(s),
                                   plan.points[static_cast<std::size_t>(plan.shards[s].point)].sceneHash));
        left.push_back(plan.shards[s].games);
    }
    ProgressBar progress(err, static_cast<int>(games.size()));
    int done = 0;
    std::string failure;
    progress.Show(0, 0);
    {
        // Lives only in this block, so the earlier signal handlers are back before the report is
        // merged.
        const StopOnSignals stop;
        failure =
            PlayGames(games, SettingsOf(plan, executable, options.jobs),
                      [&](std::size_t game, TracedGame&& traced, int running) {
                          const auto [shard, index] = shardOf[game];
                          results[static_cast<std::size_t>(shard)].games[static_cast<std::size_t>(index)] =
                              std::move(traced);
                          // Games of a shard end in any order, so a countdown, not the index,
                          // shows when the last one is in. It comes first in the condition so that
                          // each ended game is counted.
                          if (--left[static_cast<std::size_t>(shard)] == 0 && failure.empty()) {
                              std::string written;
                              if (!WriteFileWhole(ShardResultPath(out, shard),
                                                  results[static_cast<std::size_t>(shard)].Text(), written)) {
                                  failure = written;
                              }
                              // The traces are in memory and PlayGames has already moved the
                              // recordings out, so the shard's working folders can go while other
                              // shards still play. A failed removal costs only disk space.
                              std::error_code ignored;
                              fs::remove_all(work / std::to_string(shard), ignored);
                          }
                          progress.Show(++done, running);
                      });
    }
    progress.End();
    if (!failure.empty()) {
        // Returns before the working folder is removed, because the message may point to a game's
        // log in it.
        err << "volley: balance: " << failure << "\n";
        return 1;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return Merge(plan, out, err);
}

// Plays nothing, but goes through StartPlan as RunBalance does, so it clears old results from the
// folder too. RunBalanceShard and MergeBalance then work from the plan.json written here.
int WriteBalancePlan(const BalanceOptions& options, const std::string& executable, std::ostream& err) {
    BalancePlan plan;
    if (const int status = StartPlan(options, executable, plan, err); status != 0) {
        return status;
    }
    err << "volley: balance: " << plan.shards.size() << " shard" << (plan.shards.size() == 1 ? "" : "s")
        << " of " << plan.points.size() << (plan.points.size() == 1 ? " point" : " points") << " x "
        << plan.games << " games: " << (fs::path(options.out) / "plan.json").string() << "\n";
    return 0;
}

int RunBalanceShard(const std::string& folderText, const ShardChoice& choice, const std::string& executable,
                    std::ostream& err) {
    const fs::path folder(folderText);
    BalancePlan plan;
    try {
        plan = BalancePlan::Read(folderText);
    } catch (const PlanError& error) {
        err << "volley: balance: " << error.what() << "\n";
        return 2;
    }
    // With neither choice given this is shard 0; when both are given, the offset wins.
    long long shard = choice.shard.value_or(0);
    if (choice.offset) {
        const char* task = std::getenv("SLURM_ARRAY_TASK_ID");
        const WholeNumber number = ParseWholeNumber("SLURM_ARRAY_TASK_ID", task != nullptr ? task : "", 0,
                                                    static_cast<unsigned long long>(plan.shards.size()));
        if (!number.value) {
            err << "volley: balance: --shard-offset needs the task of a Slurm job array: " << number.problem
                << "\n";
            return 2;
        }
        // Offset 1000 and task 7 play shard 1007, so several job arrays can cover one long plan.
        // The check below is on the sum, and is made in long long before the number is narrowed to
        // int.
        shard = *choice.offset + static_cast<long long>(*number.value);
    }
    if (shard < 0 || shard >= static_cast<long long>(plan.shards.size())) {
        err << "volley: balance: the plan has shards 0 to " << plan.shards.size() - 1 << ", not " << shard
            << "\n";
        return 2;
    }
    const int index = static_cast<int>(shard);
    std::error_code failed;
    fs::create_directories(folder / "shards", failed);
    // From this mark on, each way out either clears it or marks the shard failed, so that the
    // status does not go on showing a shard as running after it has returned.
    MarkShardRunning(folder, index);
    const PlanShard& planned = plan.shards[static_cast<std::size_t>(index)];
    const PlanPoint& point = plan.points[static_cast<std::size_t>(planned.point)];
    std::string sceneHash;
    try {
        sceneHash = SceneHash(plan.scene, PointSets(plan, point));
    } catch (const std::exception& error) {
        MarkShardFailed(folder, index, error.what());
        err << "volley: balance: shard " << index << ": " << error.what() << "\n";
        return 1;
    }
    // Only a warning: the games are still played, and the result carries the hash found here, not
    // the plan's.
    if (sceneHash != point.sceneHash) {
        err << "volley: balance: shard " << index << ": the scene is not the plan's (it changed since); "
            << "merge will not take this shard\n";
    }
    // Host and process id keep two runs of one shard apart in a shared folder, where each would
    // otherwise empty the other's game folders. Process 4120 on node7 plays shard 3 under
    // .work/3-node7-4120.
    const fs::path work =
        folder / ".work" / (std::to_string(index) + "-" + HostName() + "-" + std::to_string(::getpid()));
    ShardResult result = ResultOf(plan, plan.Id(), index, sceneHash);
    const std::vector<PoolGame> games = GamesOf(plan, index, work, folder);
    // A terminal shows the bar; a log file (a Slurm job's) gets a line per game.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    ProgressBar progress(err, planned.games);
    int done = 0;
    if (terminal) {
        progress.Show(0, 0);
    }
    std::string failure;
    {
        const StopOnSignals stop;
        failure = PlayGames(games, SettingsOf(plan, executable, choice.jobs),
                            [&](std::size_t game, TracedGame&& traced, int running) {
                                // The pool holds this shard alone, so the pool's index is also the
                                // index in the result.
                                result.games[game] = std::move(traced);
                                ++done;
                                if (terminal) {
                                    progress.Show(done, running);
                                } else {
                                    err << "volley: balance: shard " << index << ": " << done << "/"
                                        << planned.games << " games\n";
                                }
                            });
    }
    if (terminal) {
        progress.End();
    }
    std::string error;
    // Written only after all the games have succeeded, so a result file never holds a shard played
    // in part.
    if (failure.empty() && !WriteFileWhole(ShardResultPath(folder, index), result.Text(), error)) {
        failure = error;
    }
    if (!failure.empty()) {
        // The working folder stays behind on this path, as the failure may name a log in it.
        MarkShardFailed(folder, index, failure);
        err << "volley: balance: shard " << index << ": " << failure << "\n";
        return 1;
    }
    // Cleared after the result is written, so at no moment does the shard have neither a mark nor
    // a result.
    ClearShardRunning(folder, index);
    fs::remove_all(work, failed);
    err << "volley: balance: shard " << index << " done: " << ShardResultPath(folder, index).string() << "\n";
    return 0;
}

// Needs nothing but the folder, since the plan is read back from it. An unreadable plan gives 2,
// and otherwise the status is Merge's own.
int MergeBalance(const std::string& folder, std::ostream& err) {
    try {
        return Merge(BalancePlan::Read(folder), folder, err);
    } catch (const PlanError& error) {
        err << "volley: balance: " << error.what() << "\n";
        return 2;
    }
}

// Status 0 means that the plan could be read, not that its shards are done; failed and missing
// shards show only in the text.
int BalanceStatus(const std::string& folder, std::ostream& out, std::ostream& err) {
    BalancePlan plan;
    try {
        plan = BalancePlan::Read(folder);
    } catch (const PlanError& error) {
        err << "volley: balance: " << error.what() << "\n";
        return 2;
    }
    const std::string planId = plan.Id();
    // The order of printing, kept apart from the enum's order, which the map below follows. A
    // state left out here would be counted but not shown.
    const ShardState order[] = {ShardState::Done,   ShardState::Running, ShardState::Queued,
                                ShardState::Failed, ShardState::Foreign, ShardState::NotStarted};
    std::map<ShardState, std::vector<int>> shards;
    std::vector<std::string> notes;
    for (std::size_t s = 0; s < plan.shards.size(); ++s) {
        // Merge passes true here and goes on to use look.result; this caller passes false and
        // reads only the state and the note.
        const ShardLook look = LookAtShard(plan, planId, folder, static_cast<int>(s), false);
        shards[look.state].push_back(static_cast<int>(s));
        // What failed and what is foreign is told shard by shard; the job of each queued one is not news.
        if (!look.note.empty() && look.state != ShardState::Done && look.state != ShardState::Queued) {
            notes.push_back("shard " + std::to_string(s) + " " + StateName(look.state) + ": " + look.note);
        }
    }
    out << plan.shards.size() << " shards (" << plan.points.size()
        << (plan.points.size() == 1 ? " point" : " points") << " x " << plan.games << " games, "
        << plan.shardSize << " a shard)\n";
    for (ShardState state : order) {
        // Indexing makes an empty list for a state no shard is in, so it prints as "running: 0".
        // Foreign alone is left out when empty.
        const std::vector<int>& these = shards[state];
        if (state == ShardState::Foreign && these.empty()) {
            continue;
        }
        out << (state == ShardState::Foreign ? "made by another version or scene" : StateName(state)) << ": "
            << these.size() << (these.empty() ? "" : " (" + ShardRanges(these) + ")") << "\n";
    }
    for (const std::string& note : notes) {
        out << note << "\n";
    }
    return 0;
}

}  // namespace volley
