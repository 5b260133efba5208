#pragma once
// The plan of a balance run: which games to play (the same seeds at every point of a sweep, the grid of
// all combinations of the swept values), cut into shards that any machine can play on its own, and what
// the games must be played with (this program's version, the scene and its hash with each point's
// changes, the binary). It is written to plan.json in the run's folder; a plan read back is checked as
// outside input (whole numbers in range, every scene change checked, absolute paths) and rebuilt from
// its inputs, so its points and shards cannot have been edited apart from them.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace volley {

struct PlanError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `--sweep Component.field=v1;v2;...`: one field and the values it takes, each checked like --set.
struct SweepAxis {
    std::string field;  // Component.field
    std::vector<std::string> values;
};

// Parses and checks one --sweep; throws SceneOverrideError (scene_overrides.h) saying what is wrong.
SweepAxis ParseSweep(const std::string& text);

struct PlanPoint {
    std::string label;             // "Component.field=v, ..." or "" without a sweep
    std::vector<std::string> set;  // the point's own changes, one per axis
    std::string sceneHash;         // of the scene description with the run's and the point's changes
};

struct PlanShard {
    int point = 0;
    int firstGame = 0;  // game i of a point plays seed + i
    int games = 0;
};

struct BalancePlan {
    std::string version;     // "volley X.Y.Z", as --version prints it
    std::string executable;  // the program that plays the games
    std::string scene;       // the scene description file, absolute
    std::string sceneName;   // as the report names it: the --scene given, or "built-in"
    std::string player = "planner";
    std::uint64_t seed = 1;
    int games = 100;  // at every point
    long long roundLimit = 1000;
    std::vector<std::string> set;
    std::vector<SweepAxis> sweep;
    int shardSize = 100;
    bool record = false;  // every game writes a recording, which the report links (game_recordings.h)
    std::vector<PlanPoint> points;
    std::vector<PlanShard> shards;

    nlohmann::ordered_json ToJson() const;
    // A short text that names this plan (a hash of its JSON text); shard results carry it.
    std::string Id() const;
    // Checks `json` as outside input; throws PlanError naming the problem.
    static BalancePlan FromJson(const nlohmann::ordered_json& json);
    // plan.json in `folder`; throws PlanError.
    static BalancePlan Read(const std::string& folder);
};

struct PlanInputs {
    std::optional<std::string> scene;  // else the game's own scene
    std::vector<std::string> set, sweep;
    std::string player = "planner";
    std::uint64_t seed = 1;
    int games = 100;
    long long roundLimit = 1000;
    int shardSize = 100;
    bool record = false;
};

// The plan of these inputs, played by `executable`; throws PlanError, SceneOverrideError or
// SceneLoadError (a scene or a change that does not load).
BalancePlan MakePlan(const PlanInputs& inputs, const std::string& executable);

// The hash of the scene description file with the changes applied, as a plan and a shard record it;
// throws SceneLoadError when it cannot be read or changed.
std::string SceneHash(const std::string& scenePath, const std::vector<std::string>& set);

// The run's changes followed by the point's.
std::vector<std::string> PointSets(const BalancePlan& plan, const PlanPoint& point);

// The version text of this program.
std::string VolleyVersion();

// Whether the text holds a control character (a newline, a tab, ...), which no path of a plan may.
bool HasControlCharacters(const std::string& text);

// A 64-bit FNV-1a hash of the text, as 16 hexadecimal digits.
std::string TextHash(const std::string& text);

}  // namespace volley
