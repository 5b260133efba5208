/*
 * Plays a list of games as child processes, at most settings.jobs at a time, and hands each
 * finished game's trace to a callback. PlayGames fills the free places, waits for one child,
 * checks its exit status, reads its trace and moves its recording before it calls back, all on the
 * calling thread. After a failure it starts nothing more and drops the results of games still
 * running. A StopOnSignals must be alive around the call for stop signals to be noticed: its
 * handler only sets a process-wide flag, which the loop polls.
 */
#include "app/balance/game_pool.h"

#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/balance/child_process.h"
#include "app/balance/read_text.h"
#include "app/core/number_options.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

// The type a signal handler may portably write. 0 means none, as no signal has that number.
volatile std::sig_atomic_t caughtSignal = 0;
constexpr int StopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void CatchStopSignal(int signal) {
    caughtSignal = signal;
}

bool ReadTrace(const fs::path& path, TracedGame& game) {
    // Parsing without exceptions gives a discarded value for broken text. The checks then run in
    // order, because indexing a const object by a key it lacks is undefined.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(ReadText(path), nullptr, false);
    return !json.is_discarded() && json.is_object() && json.contains("games") && json["games"].is_array() &&
           !json["games"].empty() && ReadTracedGameJson(json["games"][0], game);
}

// Each game has its data, config and trace under its own folder, so games running together share
// no files there. The recording is made there too, and PlaceRecording moves it later.
std::vector<std::string> ArgumentsOf(const PoolGame& game, const PoolSettings& settings) {
    std::vector<std::string> arguments = {settings.executable,
                                          "--headless",
                                          "--autoplay",
                                          "--player",
                                          settings.player,
                                          "--seed",
                                          std::to_string(game.seed),
                                          "--games",
                                          "1",
                                          "--rounds",
                                          std::to_string(settings.roundLimit),
                                          "--trace",
                                          (game.folder / "trace.json").string(),
                                          "--data-dir",
                                          (game.folder / "data").string(),
                                          "--config-dir",
                                          (game.folder / "config").string(),
                                          "--scene",
                                          settings.scene};
    for (const std::string& set : game.set) {
        arguments.insert(arguments.end(), {"--set", set});
    }
    if (!game.recording.empty()) {
        arguments.insert(arguments.end(), {"--record", (game.folder / "game.vrec").string()});
    }
    return arguments;
}

// Moves the game's recording from its working folder into place in one step, so that a page never links
// half a file, though two runs of one shard may end the same game at once. "" or what went wrong.
std::string PlaceRecording(const PoolGame& game) {
    std::error_code failed;
    fs::create_directories(game.recording.parent_path(), failed);
    if (!failed) {
        // A rename works only within one file system, so the working folder must be on the same
        // one as the report.
        fs::rename(game.folder / "game.vrec", game.recording, failed);
    }
    return failed ? "cannot move the recording of the game of seed " + std::to_string(game.seed) + " to " +
                        game.recording.string() + ": " + failed.message()
                  : "";
}

// A child that ended, or -1 when none has and a stop signal came (or there is no child).
pid_t WaitForChildUnlessStopped(int& status) {
    for (;;) {
        int raw = 0;
        // Returns 0 while children are still running. Polling is used because a blocking wait
        // could sleep through a signal that came just before it; with a pause of 20 ms the flag is
        // seen soon. A child that has ended is returned first, even when a signal came.
        const pid_t pid = ::waitpid(-1, &raw, WNOHANG);
        if (pid > 0) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
            return pid;
        }
        if ((pid < 0 && errno != EINTR) || caughtSignal != 0) {
            return -1;
        }
        const timespec pause{0, 20'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace

StopOnSignals::StopOnSignals() {
    // Forgets a signal caught during an earlier run, which would otherwise stop this one before
    // its first game.
    caughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = CatchStopSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        ::sigaction(StopSignals[i], &action, &_old[i]);
    }
}

StopOnSignals::~StopOnSignals() {
    for (int i = 0; i < 3; ++i) {
        ::sigaction(StopSignals[i], &_old[i], nullptr);
    }
}

// The flag outlives the object that caught the signal, and stays set until another StopOnSignals
// is made.
int StopOnSignals::Caught() {
    return caughtSignal;
}

int AvailableProcessors() {
    // A Slurm task runs on the processors it was given, though it could run on all of them.
    for (const char* name : {"SLURM_CPUS_PER_TASK", "SLURM_CPUS_ON_NODE"}) {
        // A value that is not a whole number from 1 to 1024 is passed over, and the next source is
        // tried.
        if (const char* text = std::getenv(name)) {
            const WholeNumber cpus = ParseWholeNumber(name, text, 1, 1024);
            if (cpus.value) {
                return static_cast<int>(*cpus.value);
            }
        }
    }
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string PlayGames(const std::vector<PoolGame>& games, const PoolSettings& settings,
                      const std::function<void(std::size_t, TracedGame&&, int)>& ended) {
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    std::string failure;
    // Goes on after a failure until no child is left, so none outlives the call still writing into
    // its folder.
    while ((next < games.size() && failure.empty()) || !running.empty()) {
        // With 5 games and 2 jobs, games 0 and 1 start; if 1 ends first, 2 takes its place while 0
        // plays on. Callbacks therefore come in order of ending, not of the list.
        while (next < games.size() && static_cast<int>(running.size()) < std::max(1, settings.jobs) &&
               failure.empty() && caughtSignal == 0) {
            const PoolGame& game = games[next];
            std::error_code failed;
            // A trace left from an earlier run could otherwise pass for this game's.
            fs::remove_all(game.folder, failed);
            fs::create_directories(game.folder, failed);
            if (failed) {
                failure = "cannot make " + game.folder.string() + ": " + failed.message();
                break;
            }
            std::string error;
            const ChildProcess child = StartChild(settings.executable, ArgumentsOf(game, settings),
                                                  (game.folder / "log.txt").string(), error);
            if (child.pid < 0) {
                failure = error;
                break;
            }
            running.emplace(child.pid, next++);
        }
        if (caughtSignal != 0 && failure.empty()) {
            // Setting failure also makes this branch run only once, so each child gets a single
            // SIGTERM and is then waited for.
            failure = std::string("stopped by signal ") + std::to_string(caughtSignal);
            for (const auto& [pid, index] : running) {
                ::kill(pid, SIGTERM);
            }
        }
        if (running.empty()) {
            break;
        }
        int exit = 0;
        const pid_t pid = failure.empty() ? WaitForChildUnlessStopped(exit) : WaitForChild(exit);
        if (pid < 0) {
            if (caughtSignal == 0 && failure.empty()) {
                failure = "lost track of the games being played";
                break;
            }
            // A stop signal broke off the wait; the next round passes it on to the children.
            continue;
        }
        const auto found = running.find(pid);
        // The wait takes any child of this process, so one that is not from this pool is skipped.
        if (found == running.end()) {
            continue;
        }
        const std::size_t index = found->second;
        running.erase(found);
        const PoolGame& game = games[index];
        const fs::path log = game.folder / "log.txt";
        TracedGame traced;
        if (!failure.empty()) {
            continue;
        }
        if (exit != 0) {
            failure = "the game of seed " + std::to_string(game.seed) + " exited with " +
                      std::to_string(exit) + "; its output is in " + log.string() + ":\n" + ReadText(log);
        } else if (!ReadTrace(game.folder / "trace.json", traced)) {
            failure = "the game of seed " + std::to_string(game.seed) + " left no trace";
        } else if (!game.recording.empty() && !(failure = PlaceRecording(game)).empty()) {
            failure += "; its output is in " + log.string() + ":\n" + ReadText(log);
        } else {
            // The game was taken out of running above, so the count passed on is of the others.
            ended(index, std::move(traced), static_cast<int>(running.size()));
        }
    }
    return failure;
}

}  // namespace volley
