#pragma once
// `volley balance`: plays seeded games to their game over, each in a headless run of this program of its
// own (several at once), and writes what they show into a folder: balance.json and the figures of
// balance_figures.h (balance_report.h for a sweep). Game i of every point plays seed + i in fresh data
// and config folders, so a run replays exactly. The games follow a plan (balance_plan.h), cut into
// shards: a run on one machine plays them all; `plan`, `run --shard I` and `merge` let several
// machines share them, and the merged report is the same, byte for byte.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace volley {

struct BalanceOptions {
    int games = 100;
    std::uint64_t seed = 1;
    int jobs = 0;  // 0: every core
    std::optional<std::string> scene;
    std::vector<std::string> sets;   // Component.field=value, checked already
    std::vector<std::string> sweep;  // Component.field=v1;v2;..., checked already
    std::string player = "planner";
    long long roundLimit = 1000;  // a game still playing after this many rounds is stopped
    int shardSize = 100;          // games of one point in a shard
    bool record = false;          // --record: every game is recorded, and the report links the recordings
    std::string out;
    std::vector<std::string> compare;  // two report folders to draw side by side instead of playing
};

// `executable` is the program each game runs. Returns the exit status: 0, 1 when a game or a file
// failed, 2 for bad options or a bad scene.
int RunBalance(const BalanceOptions& options, const std::string& executable, std::ostream& err);

// `volley balance plan ... --out DIR`: writes the plan into options.out, played by `executable`.
int WriteBalancePlan(const BalanceOptions& options, const std::string& executable, std::ostream& err);

struct ShardChoice {
    std::optional<long long> shard;   // --shard I
    std::optional<long long> offset;  // --shard-offset B: shard B + SLURM_ARRAY_TASK_ID
    int jobs = 0;                     // games at once; 0: the processors this process may use
};

// `volley balance run DIR --shard I`: plays one shard of the plan in `folder` and writes its result.
int RunBalanceShard(const std::string& folder, const ShardChoice& choice, const std::string& executable,
                    std::ostream& err);

// `volley balance merge DIR`: the report of the shards that are done; 1 when some are missing.
int MergeBalance(const std::string& folder, std::ostream& err);

// `volley balance status DIR`: the shards done, running, queued and failed.
int BalanceStatus(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace volley
