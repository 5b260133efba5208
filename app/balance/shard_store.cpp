/*
 * Keeps the progress of a plan's shards in small files that several processes, also on different
 * hosts, may read and write without a lock. The Mark functions leave markers as a shard is queued,
 * played or stopped, and LookAtShard weighs the result file and the markers against the plan to
 * give one state. Results name the version, plan and scene they came from, so that one made under
 * other conditions is told apart. Markers are put in place by WriteFileWhole, which lets a reader
 * see the old text or the new one but no mixture.
 */
#include "app/balance/shard_store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/balance/read_text.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
using OrderedJson = nlohmann::ordered_json;

// The Slurm job this process runs in, if any ("1234_5" for a task of an array).
std::string SlurmJob() {
    const char* array = std::getenv("SLURM_ARRAY_JOB_ID");
    const char* task = std::getenv("SLURM_ARRAY_TASK_ID");
    const char* job = std::getenv("SLURM_JOB_ID");
    // Checked first because each task of an array also has a job id of its own; array 1234 with
    // task 5 gives "1234_5".
    if (array != nullptr && task != nullptr) {
        return std::string(array) + "_" + task;
    }
    return job != nullptr ? job : "";
}

OrderedJson Marker() {
    return OrderedJson{
        {"host", HostName()}, {"pid", static_cast<long long>(::getpid())}, {"job", SlurmJob()}};
}

// Host and process id must both match, since two hosts sharing the folder can have the same
// process id. A marker without an id reads as -1, which no process has.
bool IsOurs(const OrderedJson& marker) {
    return marker.is_object() && marker.value("host", "") == HostName() &&
           marker.value("pid", -1LL) == static_cast<long long>(::getpid());
}

// A process of this host that no longer runs.
bool IsGone(const OrderedJson& marker) {
    // A process on another host cannot be asked after from here, so its marker is taken as still
    // good.
    if (!marker.is_object() || marker.value("host", "") != HostName()) {
        return false;
    }
    const long long pid = marker.value("pid", -1LL);
    // Signal 0 only asks whether the process exists. Just ESRCH means it is gone; a process of
    // another user fails with EPERM and is running. Ids of 0 and below would address groups of
    // processes, so they are kept out.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string HostName() {
    // One byte fewer than the buffer is offered, so the name ends in a zero even when it is cut
    // short.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return "unknown";
    }
    return name;
}

std::string ShardResult::Text() const {
    OrderedJson gamesJson = OrderedJson::array();
    for (const TracedGame& game : games) {
        gamesJson.push_back(TracedGameJson(game));
    }
    // The ordered JSON keeps the keys in this order, which makes the text repeatable. LookAtShard
    // compares the same keys with the plan, so a key renamed here must be renamed there.
    return OrderedJson{{"volley", version}, {"plan", planId}, {"sceneHash", sceneHash},
                       {"shard", shard},    {"point", point}, {"firstGame", firstGame},
                       {"games", gamesJson}}
               .dump() +
           "\n";
}

fs::path ShardResultPath(const fs::path& folder, int shard) {
    return folder / "shards" / (std::to_string(shard) + ".json");
}

fs::path ShardMarkerPath(const fs::path& folder, int shard, const char* kind) {
    return folder / "shards" / (std::to_string(shard) + "." + kind);
}

bool WriteFileWhole(const fs::path& path, const std::string& text, std::string& error) {
    // The host and process id keep two processes that write the same file out of each other's way:
    // shards/7.json may pass through shards/.7.json.node1.4242.part. It lies in the same folder
    // because a rename cannot cross file systems. The folder must exist already.
    const fs::path hidden = path.parent_path() / ("." + path.filename().string() + "." + HostName() + "." +
                                                  std::to_string(::getpid()) + ".part");
    const int fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + hidden.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        // One call may take only part of the text, so the loop goes on from what was written; a
        // call broken off by a signal is simply tried again.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // The reason is put into words before the clean-up, as close and unlink may change
            // errno.
            error = "cannot write " + hidden.string() + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(hidden.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // On the disk before it takes the name, so that a machine that stops leaves the old file or the new.
    const bool synced = ::fsync(fd) == 0;
    // Closed even when the sync failed, so the descriptor is not leaked. The rename below is
    // reached only if both went well.
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || ::rename(hidden.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        ::unlink(hidden.c_str());
        return false;
    }
    return true;
}

// `shard` must be a valid index into the plan's shards; it is not checked. A result that fits the
// plan outranks every marker, so one left behind by its run does no harm. Otherwise a running
// marker is looked at before a failed one, and that before a queued one.
ShardLook LookAtShard(const BalancePlan& plan, const std::string& planId, const fs::path& folder, int shard,
                      bool withGames) {
    ShardLook look;
    const fs::path resultPath = ShardResultPath(folder, shard);
    std::error_code failed;
    if (fs::exists(resultPath, failed)) {
        // Parsing is told not to throw: broken text, or the empty text of a file that could not be
        // read, gives a discarded value that the first check below catches.
        const OrderedJson json = OrderedJson::parse(ReadText(resultPath), nullptr, false);
        const PlanShard& planned = plan.shards[static_cast<std::size_t>(shard)];
        const PlanPoint& point = plan.points[static_cast<std::size_t>(planned.point)];
        // Foreign until every check has passed. The first difference found gives the note, so a
        // result of another version is reported as that even if its plan differs too.
        look.state = ShardState::Foreign;
        if (json.is_discarded() || !json.is_object() || !json.contains("games") ||
            !json["games"].is_array()) {
            look.note = "not a shard's result";
        } else if (json.value("volley", "") != plan.version) {
            look.note =
                "made by " + json.value("volley", std::string("another program")) + ", not " + plan.version;
        } else if (json.value("plan", "") != planId || json.value("shard", -1) != shard ||
                   json.value("point", -1) != planned.point ||
                   json.value("firstGame", -1) != planned.firstGame ||
                   json["games"].size() != static_cast<std::size_t>(planned.games)) {
            look.note = "made for another plan";
        } else if (json.value("sceneHash", "") != point.sceneHash) {
            look.note = "made with another scene (its hash " + json.value("sceneHash", std::string()) +
                        ", the plan's " + point.sceneHash + ")";
        } else {
            look.state = ShardState::Done;
            // The games are converted only on request, so a result with one unreadable game is
            // Done without `withGames` and Foreign with it. In that case `result` may hold the
            // games read before the bad one, so look at the state first.
            if (withGames) {
                look.result.version = plan.version;
                look.result.planId = planId;
                look.result.sceneHash = point.sceneHash;
                look.result.shard = shard;
                look.result.point = planned.point;
                look.result.firstGame = planned.firstGame;
                for (const OrderedJson& game : json["games"]) {
                    TracedGame traced;
                    if (!ReadTracedGameJson(game, traced)) {
                        look.state = ShardState::Foreign;
                        look.note = "not a shard's result (a game it holds is not one)";
                        return look;
                    }
                    look.result.games.push_back(std::move(traced));
                }
            }
            return look;
        }
    }
    const fs::path running = ShardMarkerPath(folder, shard, "running");
    const fs::path failedMarker = ShardMarkerPath(folder, shard, "failed");
    if (fs::exists(running, failed)) {
        const OrderedJson marker = OrderedJson::parse(ReadText(running), nullptr, false);
        // A process that was killed could not remove its marker; on its own host the missing
        // process gives it away and the shard counts as failed.
        if (IsGone(marker)) {
            look.state = ShardState::Failed;
            look.note =
                "its process " + std::to_string(marker.value("pid", -1LL)) + " ended before it finished";
        } else if (look.state != ShardState::Foreign) {
            look.state = ShardState::Running;
            look.note = marker.is_object() ? "on " + marker.value("host", std::string("?")) +
                                                 (marker.value("job", "").empty()
                                                      ? ""
                                                      : " in job " + marker.value("job", std::string()))
                                           : "";
        }
    } else if (fs::exists(failedMarker, failed) && look.state != ShardState::Foreign) {
        // Reached only without a running marker, so a shard being played again does not show its
        // earlier failure.
        const OrderedJson marker = OrderedJson::parse(ReadText(failedMarker), nullptr, false);
        look.state = ShardState::Failed;
        look.note = marker.is_object() ? marker.value("reason", std::string()) : "";
    } else if (fs::exists(ShardMarkerPath(folder, shard, "queued"), failed) &&
               look.state != ShardState::Foreign) {
        look.state = ShardState::Queued;
        look.note = "in job " + ShardMarkerJob(folder, shard);
    }
    return look;
}

std::string ShardMarkerJob(const fs::path& folder, int shard) {
    // Running comes first as the later stage. A marker written outside Slurm has an empty job, and
    // the search then goes on to the queued one.
    for (const char* kind : {"running", "queued"}) {
        const OrderedJson marker =
            OrderedJson::parse(ReadText(ShardMarkerPath(folder, shard, kind)), nullptr, false);
        if (marker.is_object() && marker.contains("job") && marker["job"].is_string()) {
            const std::string job = marker["job"].get<std::string>();
            // Only a job id ("1234" or "1234_5") is ever handed on to squeue.
            if (!job.empty() && job.size() < 40 &&
                job.find_first_not_of("0123456789_") == std::string::npos) {
                return job;
            }
        }
    }
    return "";
}

void MarkShardQueued(const fs::path& folder, int shard, const std::string& job) {
    std::error_code ignored;
    // LookAtShard asks for a failed marker before a queued one, so an old failure left here would
    // hide that the shard is queued again.
    fs::remove(ShardMarkerPath(folder, shard, "failed"), ignored);
    std::string error;
    WriteFileWhole(ShardMarkerPath(folder, shard, "queued"), OrderedJson{{"job", job}}.dump() + "\n", error);
}

void MarkShardRunning(const fs::path& folder, int shard) {
    std::error_code ignored;
    // The earlier markers would be hidden while the shard runs, but would show again once the
    // running marker is cleared.
    fs::remove(ShardMarkerPath(folder, shard, "failed"), ignored);
    fs::remove(ShardMarkerPath(folder, shard, "queued"), ignored);
    std::string error;
    WriteFileWhole(ShardMarkerPath(folder, shard, "running"), Marker().dump() + "\n", error);
}

void MarkShardFailed(const fs::path& folder, int shard, const std::string& reason) {
    OrderedJson marker = Marker();
    marker["reason"] = reason;
    std::string error;
    // Written before the running marker is cleared, so the shard is not without a marker in
    // between; a look at that moment still finds it running.
    WriteFileWhole(ShardMarkerPath(folder, shard, "failed"), marker.dump() + "\n", error);
    ClearShardRunning(folder, shard);
}

void ClearShardRunning(const fs::path& folder, int shard) {
    const fs::path running = ShardMarkerPath(folder, shard, "running");
    // Another process may have taken the shard over since, and its marker must stay. A marker that
    // cannot be parsed is no object, so it stays as well.
    if (IsOurs(OrderedJson::parse(ReadText(running), nullptr, false))) {
        std::error_code ignored;
        fs::remove(running, ignored);
    }
}

// Runs are found only in ascending input: for 4, 5, 9 the first pass moves j to the 5 and writes
// "4-5", and the next starts at 9 and adds ", 9". An empty list gives "".
std::string ShardRanges(const std::vector<int>& shards, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < shards.size();) {
        std::size_t j = i;
        while (j + 1 < shards.size() && shards[j + 1] == shards[j] + 1) {
            ++j;
        }
        text += (text.empty() ? "" : separator) + std::to_string(shards[i]) +
                (j > i ? "-" + std::to_string(shards[j]) : "");
        i = j + 1;
    }
    return text;
}

}  // namespace volley
