/*
 * Plays a batch of seeded games as child processes and turns their traces into balance.json and
 * the figures, or, when report folders to compare are given, reads those reports and draws them
 * together. Each child works in its own numbered folder under .games, so the only things passing
 * between parent and child are the arguments, the exit status, the log and trace.json. Bad options
 * and scenes are caught before the first child starts. The traces are read only after every game
 * has ended with status 0, and .games is deleted only once the whole report is written.
 */
#include "app/balance/balance_run.h"
#include "app/data_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "app/balance/balance_data.h"
#include "app/balance/balance_figures.h"
#include "app/balance/child_process.h"
#include "app/balance/scene_overrides.h"
#include "app/game_setup.h"
#include "platform/scene/scene_loader.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
using ReportJson = nlohmann::ordered_json;

// Redraws one line in place, so nothing else may be written to the stream between the first Show
// and End. That is why RunBalance keeps its failure in a string until the bar is closed.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, int total) : _err(err), _total(total) {}
    void Show(int done, int running) {
        constexpr int Width = 30;
        // 25 of 60 games fill 25 * 30 / 60 = 12 cells. A total of 0 gives a full bar instead of a
        // division by zero. `done` must not pass the total, or the count of dashes would go
        // negative.
        const int filled = _total > 0 ? done * Width / _total : Width;
        // The carriage return goes back over the previous line, and the trailing spaces wipe the
        // digit left over when the running count drops from 10 to 9.
        _err << "\rvolley balance [" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(Width - filled), '-') << "] " << done << "/" << _total
             << " games, " << running << " running  " << std::flush;
    }
    void End() { _err << "\n"; }

  private:
    std::ostream& _err;
    int _total;
};

// A file that cannot be opened reads as empty text, which ReadTracedGame then turns into a false
// return.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The game of a trace file written by a run with --trace.
bool ReadTracedGame(const fs::path& path, TracedGame& game) {
    // With exceptions switched off, empty or broken text gives a discarded value rather than a
    // throw.
    const ReportJson json = ReportJson::parse(ReadText(path), nullptr, false);
    if (json.is_discarded() || !json.contains("games") || json["games"].empty()) {
        return false;
    }
    // Each child is started with --games 1, so its first game is the one wanted.
    const ReportJson& g = json["games"][0];
    game.finalRound = g.value("finalRound", 0);
    game.finished = g.value("finished", false);
    game.endedBy = g.value("endedBy", std::map<std::string, int>{});
    game.pickupsCollected = g.value("pickupsCollected", 0);
    game.pickupsMissed = g.value("pickupsMissed", 0);
    game.bombsSetOff = g.value("bombsSetOff", 0);
    game.bombsMissed = g.value("bombsMissed", 0);
    // A round is a bare array whose positions follow GameTrace::ToJson: round, balls, field
    // health, damage, pickups, bombs. [3,12,40,25,1,0] is round 3 with 12 balls, 40 health on the
    // field and 25 damage.
    for (const ReportJson& r : g.value("rounds", ReportJson::array())) {
        game.rounds.push_back(TracedRound{r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<long long>(),
                                          r.at(3).get<long long>(), r.at(4).get<int>(), r.at(5).get<int>()});
    }
    return true;
}

// Needs two folders in options.compare, since both runs are reached by index below. Returns 2 when
// a report cannot be read and 1 when the output cannot be written.
int Compare(const BalanceOptions& options, std::ostream& err) {
    std::vector<BalanceData> runs;
    try {
        for (const std::string& folder : options.compare) {
            runs.push_back(BalanceData::Read((fs::path(folder) / "balance.json").string()));
            // The folder's own name ("report/" and "a/report" are "report").
            std::string label = folder;
            // The filename of a path ending in a slash is empty, so the slashes go first; the size
            // check keeps a lone "/" whole.
            while (label.size() > 1 && label.back() == '/') {
                label.pop_back();
            }
            runs.back().label = fs::path(label).filename().string();
        }
    } catch (const std::exception& error) {
        err << "volley: balance: " << error.what() << "\n";
        return 2;
    }
    // "a/report" and "b/report" would both be labelled "report", so the folders as given tell them
    // apart instead.
    if (runs.size() == 2 && runs[0].label == runs[1].label) {
        runs[0].label = options.compare[0];
        runs[1].label = options.compare[1];
    }
    std::error_code failed;
    fs::create_directories(options.out, failed);
    std::string error;
    if (failed || !WriteBalanceFigures({&runs[0], &runs[1]}, options.out, error)) {
        err << "volley: balance: "
            << (failed ? "cannot make " + options.out + ": " + failed.message() : error) << "\n";
        return 1;
    }
    err << "volley: balance: " << (fs::path(options.out) / "index.html").string() << "\n";
    return 0;
}

}  // namespace

int RunBalance(const BalanceOptions& options, const std::string& executable, std::ostream& err) {
    if (!options.compare.empty()) {
        return Compare(options, err);
    }
    std::vector<SceneOverride> overrides;
    try {
        for (const std::string& set : options.sets) {
            overrides.push_back(ParseSceneOverride(set));
        }
        // A bad scene or override is found once here rather than in every game.
        RegisterAllComponents();
        const DataFolder data = FindDataFolder(std::nullopt);
        if (!options.scene && !data.path) {
            throw std::runtime_error("cannot find the game's data folder (looked in " + data.looked +
                                     "); name a scene with --scene FILE");
        }
        // The loaded scene is dropped at once; only an exception matters here. The argument of
        // value_or is evaluated even when a scene was named, hence the inner test of data.path.
        LoadSceneWithOverrides(options.scene.value_or(data.path ? DefaultScenePath(*data.path) : ""),
                               overrides);
    } catch (const std::exception& error) {
        err << "volley: balance: " << error.what() << "\n";
        return 2;
    }
    const fs::path out(options.out);
    const fs::path work = out / ".games";
    std::error_code failed;
    // Traces left by an earlier run in the same folder must go, or they could be read as results
    // of this one.
    fs::remove_all(work, failed);
    fs::create_directories(work, failed);
    if (failed) {
        err << "volley: balance: cannot make " << work.string() << ": " << failed.message() << "\n";
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown, and with 0 jobs no game would
    // ever start.
    const int jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());

    // Besides building the arguments, this makes the game's folder, which must exist before
    // StartChild opens log.txt in it. With seed 1, game 4 plays seed 5.
    auto argumentsOf = [&](int game) {
        const fs::path folder = work / std::to_string(game);
        fs::create_directories(folder);
        std::vector<std::string> arguments = {executable,
                                              "--headless",
                                              "--autoplay",
                                              "--player",
                                              options.player,
                                              "--seed",
                                              std::to_string(options.seed + static_cast<std::uint64_t>(game)),
                                              "--games",
                                              "1",
                                              "--rounds",
                                              std::to_string(options.roundLimit),
                                              "--trace",
                                              (folder / "trace.json").string(),
                                              "--data-dir",
                                              (folder / "data").string(),
                                              "--config-dir",
                                              (folder / "config").string()};
        if (options.scene) {
            arguments.insert(arguments.end(), {"--scene", *options.scene});
        }
        // The overrides are passed on as text, so each child parses and applies them itself.
        for (const std::string& set : options.sets) {
            arguments.insert(arguments.end(), {"--set", set});
        }
        return arguments;
    };

    ProgressBar progress(err, options.games);
    // Children end in any order; the pid leads back to the game number, and so to its folder and
    // seed.
    std::map<pid_t, int> running;
    int next = 0, done = 0;
    std::string failure;
    progress.Show(0, 0);
    // After a failure no further game starts, but the loop goes on until the running ones have
    // been waited for.
    while ((next < options.games && failure.empty()) || !running.empty()) {
        // With 4 jobs and 10 games, the first pass starts games 0 to 3, and each later pass
        // refills the place of the game that ended.
        while (next < options.games && static_cast<int>(running.size()) < jobs && failure.empty()) {
            std::string error;
            const ChildProcess child = StartChild(executable, argumentsOf(next),
                                                  (work / std::to_string(next) / "log.txt").string(), error);
            if (child.pid < 0) {
                failure = error;
                break;
            }
            running.emplace(child.pid, next++);
        }
        // Reached when a start failed with no other game in play, so there is no child to wait
        // for.
        if (running.empty()) {
            break;
        }
        int exit = 0;
        const pid_t pid = WaitForChild(exit);
        const auto found = running.find(pid);
        // A pid that is not in the map belongs to some other child of this process and does not
        // count as a game.
        if (pid < 0 || found == running.end()) {
            if (pid < 0) {
                failure = "lost track of the games being played";
                break;
            }
            continue;
        }
        // Only the first failure is kept. The log is copied into the message, so the reason shows
        // without opening the file.
        if (exit != 0 && failure.empty()) {
            const fs::path log = work / std::to_string(found->second) / "log.txt";
            failure = "game " + std::to_string(found->second) + " (seed " +
                      std::to_string(options.seed + static_cast<std::uint64_t>(found->second)) +
                      ") exited with " + std::to_string(exit) + "; its output is in " + log.string() + ":\n" +
                      ReadText(log);
        }
        // The system may give a pid out again once its child has been waited for, so the entry
        // must go before the next start.
        running.erase(found);
        ++done;
        progress.Show(done, static_cast<int>(running.size()));
    }
    progress.End();
    // Returning here leaves .games in place, so the log named in the message can still be opened.
    if (!failure.empty()) {
        err << "volley: balance: " << failure << "\n";
        return 1;
    }

    std::vector<BalanceGame> games;
    // Reading by game number rather than by order of finishing keeps the report independent of
    // timing and of the number of jobs.
    for (int game = 0; game < options.games; ++game) {
        BalanceGame entry;
        entry.seed = options.seed + static_cast<std::uint64_t>(game);
        if (!ReadTracedGame(work / std::to_string(game) / "trace.json", entry.game)) {
            err << "volley: balance: game " << game << " left no trace\n";
            return 1;
        }
        games.push_back(std::move(entry));
    }
    ReportJson run{{"seed", options.seed},
                   {"player", options.player},
                   {"scene", options.scene.value_or("built-in")},
                   {"set", options.sets},
                   {"roundLimit", options.roundLimit}};
    BalanceData data = BalanceData::FromGames(games, run);
    // For "out/report/" the filename is empty and the parent path is "out/report", so both
    // spellings give the label "report".
    data.label = out.filename().empty() ? out.parent_path().filename().string() : out.filename().string();
    std::ofstream json(out / "balance.json", std::ios::binary | std::ios::trunc);
    json << data.json.dump(1) << "\n";
    std::string error;
    if (!json || !WriteBalanceFigures({&data}, out, error)) {
        err << "volley: balance: " << (json ? error : "cannot write " + (out / "balance.json").string())
            << "\n";
        return 1;
    }
    fs::remove_all(work, failed);
    err << "volley: balance: " << (out / "index.html").string() << "\n";
    return 0;
}

}  // namespace volley
