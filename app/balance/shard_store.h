#pragma once
// The files that shards leave in a plan's folder: shards/N.json, the games shard N played, written whole
// or not at all (to a hidden file first, then renamed over the old one), so that a shard killed part way
// leaves nothing a merge would take; and the markers shards/N.running (who is playing it) and
// shards/N.failed (why it stopped), shards/N.queued (the Slurm job it was given to), from which the status is
// told without any accounting of the cluster.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/balance/balance_plan.h"
#include "app/balance/game_trace.h"

namespace volley {

struct ShardResult {
    std::string version;  // of the program that played the games
    std::string planId;
    std::string sceneHash;  // of the scene the games played
    int shard = 0, point = 0, firstGame = 0;
    std::vector<TracedGame> games;

    // The same games give the same text, byte for byte.
    std::string Text() const;
};

enum class ShardState {
    Done,        // a result that a merge takes
    Foreign,     // a result made by another version, scene or plan
    Running,     // a marker of a shard being played
    Queued,      // a marker of a shard handed to Slurm
    Failed,      // a marker of a shard that stopped, or of one whose process is gone
    NotStarted,  // nothing yet
};

struct ShardLook {
    ShardState state = ShardState::NotStarted;
    std::string note;    // what is wrong with a foreign result or why a shard failed
    ShardResult result;  // of a done shard, when its games were asked for
};

std::filesystem::path ShardResultPath(const std::filesystem::path& folder, int shard);
std::filesystem::path ShardMarkerPath(const std::filesystem::path& folder, int shard, const char* kind);

// Writes the whole text to a hidden file beside `path` and renames it over `path`; false with the
// reason in `error`.
bool WriteFileWhole(const std::filesystem::path& path, const std::string& text, std::string& error);

// The state of one shard of the plan; `withGames` reads a done shard's games too.
ShardLook LookAtShard(const BalancePlan& plan, const std::string& planId, const std::filesystem::path& folder,
                      int shard, bool withGames);

// The Slurm job named in a shard's running or queued marker ("1234_5"), or "".
std::string ShardMarkerJob(const std::filesystem::path& folder, int shard);

// The markers: queued (in that Slurm job), running (this host and process, and the Slurm job if any) and
// failed (with the reason). A marker is removed only by the process that wrote it.
void MarkShardQueued(const std::filesystem::path& folder, int shard, const std::string& job);
void MarkShardRunning(const std::filesystem::path& folder, int shard);
void MarkShardFailed(const std::filesystem::path& folder, int shard, const std::string& reason);
void ClearShardRunning(const std::filesystem::path& folder, int shard);

// "0-3, 5, 7-9" for shard numbers in order.
std::string ShardRanges(const std::vector<int>& shards, const char* separator = ", ");

std::string HostName();

}  // namespace volley
