/*
 * Builds the plan of a balance run from command-line inputs, or rebuilds it from a plan.json. Both
 * ways end in the same steps: each sweep text goes through ParseSweep, CheckFields refuses a field
 * that is changed twice, and LayOut derives the points and shards from the result. MakePlan then
 * loads the scene of every point and records its hash. FromJson trusts no derived list in the
 * file: it lays the plan out again and compares, and takes over only the scene hashes. ToJson and
 * FromJson have to agree on keys and layout, and Id hashes the text that ToJson gives.
 */
#include "app/balance/balance_plan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "app/core/data_folder.h"
#include "app/core/game_setup.h"
#include "app/core/scene_overrides.h"
#include "app/planner/autoplayers.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
using OrderedJson = nlohmann::ordered_json;

// Far beyond any sweep a cluster plays, and small enough that a plan stays a file one can read.
constexpr std::size_t MostPoints = 10'000;
// Checked before a shard is made: two billion games with a shard size of 1 would otherwise fill
// memory with shards.
constexpr std::size_t MostShards = 1'000'000;

// Binary mode matters because SceneHash hashes this text: the bytes must reach the hash without
// any line-ending translation.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw SceneLoadError(path + ": cannot open the scene description");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The points of the grid (the first axis changes slowest) and the shards of every point.
void LayOut(BalancePlan& plan) {
    // Starts at 1, so a plan without a sweep still gets one point, with an empty label and no
    // changes of its own.
    std::size_t count = 1;
    for (const SweepAxis& axis : plan.sweep) {
        // The limit is tested after each axis, not after the whole product, so many long axes
        // cannot overflow the count before it is refused. ParseSweep gives every axis at least one
        // value, so the count does not drop to 0.
        count *= axis.values.size();
        if (count > MostPoints) {
            throw PlanError("the sweep has more than " + std::to_string(MostPoints) + " points");
        }
    }
    // Division rounded up: 250 games in shards of 100 give (250 + 99) / 100 = 3 shards. The sum is
    // made in size_t because two large ints could overflow. The shard size must be at least 1
    // here, which both callers check before they lay the plan out.
    const std::size_t shardsPerPoint =
        (static_cast<std::size_t>(plan.games) + static_cast<std::size_t>(plan.shardSize) - 1) /
        static_cast<std::size_t>(plan.shardSize);
    if (count * shardsPerPoint > MostShards) {
        throw PlanError("the plan would have more than " + std::to_string(MostShards) +
                        " shards; choose a larger --shard-size");
    }
    plan.points.clear();
    plan.shards.clear();
    for (std::size_t index = 0; index < count; ++index) {
        PlanPoint point;
        std::size_t rest = index;
        std::vector<std::string> set(plan.sweep.size());
        // Reads the index as a number whose digits are the axes, the last axis being the lowest
        // digit. With axes of 2 and 3 values, index 4 gives 4 % 3 = 1 for the second axis, leaves
        // 4 / 3 = 1, and gives 1 % 2 = 1 for the first: the second value of both. FromJson
        // compares points by position, so a change of this order makes existing plans unreadable.
        for (std::size_t a = plan.sweep.size(); a-- > 0;) {
            const SweepAxis& axis = plan.sweep[a];
            set[a] = axis.field + "=" + axis.values[rest % axis.values.size()];
            rest /= axis.values.size();
        }
        // A loop of its own, since the one above fills `set` from the back and the label must name
        // the axes in sweep order.
        for (const std::string& change : set) {
            point.label += (point.label.empty() ? "" : ", ") + change;
        }
        point.set = std::move(set);
        plan.points.push_back(std::move(point));
        // Shards are appended point by point, and a shard's position in this list is the number by
        // which the report names it as missing. The last shard of a point takes what is left: 250
        // games in shards of 100 start at 0, 100 and 200 and hold 100, 100 and 50.
        for (int first = 0; first < plan.games; first += plan.shardSize) {
            plan.shards.push_back(
                PlanShard{static_cast<int>(index), first, std::min(plan.shardSize, plan.games - first)});
        }
    }
}

// The fields that --set and --sweep change, each at most once among the sweeps and not also by --set.
void CheckFields(const std::vector<std::string>& set, const std::vector<SweepAxis>& sweep) {
    std::set<std::string> swept;
    for (const SweepAxis& axis : sweep) {
        if (!swept.insert(axis.field).second) {
            throw PlanError("--sweep " + axis.field + ": the field is swept twice");
        }
    }
    for (const std::string& change : set) {
        // Compares only the text before the first =, so the values play no part. Both callers have
        // already put each change through ParseSceneOverride.
        const std::string field = change.substr(0, change.find('='));
        if (swept.contains(field)) {
            throw PlanError("--set " + change + ": the field is also swept");
        }
    }
}

// Fetches a required field and turns nlohmann's exceptions into PlanError, so that callers of
// FromJson see one kind of error. With T = OrderedJson only the presence of the key is checked,
// and the caller judges the kind of value itself.
template <class T>
T Field(const OrderedJson& json, const char* key) {
    if (!json.is_object() || !json.contains(key)) {
        throw PlanError(std::string("no \"") + key + "\"");
    }
    try {
        return json.at(key).get<T>();
    } catch (const nlohmann::json::exception&) {
        throw PlanError(std::string("\"") + key + "\" has the wrong kind of value");
    }
}

// Takes the raw value first, because get<long long>() would quietly cut 2.5 down to 2; a number
// written as 2.0 is refused as well. The unsigned test catches numbers above the range of long
// long, which would wrap in the conversion and could land inside the allowed range.
long long WholeField(const OrderedJson& json, const char* key, long long lowest, long long highest) {
    const OrderedJson value = Field<OrderedJson>(json, key);
    if (!value.is_number_integer() || value.get<long long>() < lowest || value.get<long long>() > highest ||
        (value.is_number_unsigned() &&
         value.get<unsigned long long>() >
             static_cast<unsigned long long>(std::numeric_limits<long long>::max()))) {
        throw PlanError(std::string("\"") + key + "\" must be a whole number from " + std::to_string(lowest) +
                        " to " + std::to_string(highest));
    }
    return value.get<long long>();
}

// Absolute means a leading slash here. Whether the file exists is not looked at.
std::string PathField(const OrderedJson& json, const char* key) {
    const std::string path = Field<std::string>(json, key);
    if (path.empty() || path.front() != '/' || HasControlCharacters(path)) {
        throw PlanError(std::string("\"") + key + "\" must be an absolute path without control characters");
    }
    return path;
}

// The limit counts bytes, not characters, and an empty text passes.
std::string TextField(const OrderedJson& json, const char* key) {
    const std::string text = Field<std::string>(json, key);
    if (HasControlCharacters(text) || text.size() > 4096) {
        throw PlanError(std::string("\"") + key + "\" must be a line of text");
    }
    return text;
}

}  // namespace

// Splits at the first =, so a value may itself hold an =. The values are checked one at a time as
// if each were given to --set; both callers register the components before they come here.
SweepAxis ParseSweep(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw SceneOverrideError("--sweep " + text + ": expected Component.field=value;value;...");
    }
    SweepAxis axis;
    axis.field = text.substr(0, equals);
    const std::string values = text.substr(equals + 1);
    std::set<std::string> seen;
    for (std::size_t start = 0;;) {
        const std::size_t end = values.find(';', start);
        // A trailing ; leaves `start` at the very end of `values`, where substr still gives an
        // empty text. So "1;2;" is refused as holding an empty value, just like "1;;2" or nothing
        // after the =.
        const std::string value = values.substr(start, end == std::string::npos ? end : end - start);
        if (value.empty()) {
            throw SceneOverrideError("--sweep " + text + ": an empty value (values are separated by ;)");
        }
        // Compared as text: "1" and "1.0" count as two values and make two points.
        if (!seen.insert(value).second) {
            throw SceneOverrideError("--sweep " + text + ": the value " + value + " comes twice");
        }
        try {
            // Called only for its exception; the axis keeps the value as text, from which LayOut
            // writes the change again.
            ParseSceneOverride(axis.field + "=" + value);
        } catch (const SceneOverrideError& error) {
            // Named as the sweep, not as the --set it is checked as.
            std::string message = error.what();
            const std::string asSet = "--set " + axis.field + "=" + value + ": ";
            // rfind from position 0 tests for a prefix. A message that does not begin this way is
            // kept whole.
            if (message.rfind(asSet, 0) == 0) {
                message = message.substr(asSet.size());
            }
            throw SceneOverrideError("--sweep " + text + ": " + message);
        }
        axis.values.push_back(value);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return axis;
}

bool HasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Plain char may be signed, and then the bytes of UTF-8 letters, 0x80 and up, would be
        // negative and count as below 0x20.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// For each byte the XOR comes before the multiplication, which is what makes this FNV-1a, and the
// unsigned product wraps at 64 bits as the hash requires. Plan ids and scene hashes both come from
// here, so any change makes stored ones stop matching.
std::string TextHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // 16 digits and the closing zero. The padding keeps small hashes at full length, which
    // FromJson insists on for a scene hash.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

std::string VolleyVersion() {
    // Two adjacent literals joined by the compiler, so the macro must be a quoted string. The text
    // is part of the plan and so of its id.
    return "volley " VOLLEY_VERSION;
}

// CheckFields has refused a field that is both set and swept, so the point's changes do not
// override the run's.
std::vector<std::string> PointSets(const BalancePlan& plan, const PlanPoint& point) {
    std::vector<std::string> all = plan.set;
    all.insert(all.end(), point.set.begin(), point.set.end());
    return all;
}

std::string SceneHash(const std::string& scenePath, const std::vector<std::string>& set) {
    const std::string text = ReadFile(scenePath);
    // Without changes the file's own bytes are hashed; with changes it is the text that
    // ApplySceneOverrides returns.
    if (set.empty()) {
        return TextHash(text);
    }
    std::vector<SceneOverride> overrides;
    for (const std::string& change : set) {
        overrides.push_back(ParseSceneOverride(change));
    }
    try {
        return TextHash(ApplySceneOverrides(text, overrides));
    } catch (const SceneOverrideError& error) {
        throw SceneLoadError(scenePath + ": " + error.what());
    }
}

BalancePlan MakePlan(const PlanInputs& inputs, const std::string& executable) {
    BalancePlan plan;
    plan.version = VolleyVersion();
    plan.executable = executable;
    plan.player = inputs.player;
    plan.seed = inputs.seed;
    plan.games = inputs.games;
    plan.roundLimit = inputs.roundLimit;
    plan.shardSize = inputs.shardSize;
    plan.record = inputs.record;
    plan.set = inputs.set;
    // Must come before LayOut, which divides by the shard size and steps through the games with
    // it.
    if (plan.games < 1 || plan.shardSize < 1 || plan.roundLimit < 1) {
        throw PlanError("games, shard size and round limit must be at least 1");
    }
    // Done before the first change is parsed, as in FromJson.
    RegisterAllComponents();
    for (const std::string& change : plan.set) {
        ParseSceneOverride(change);
    }
    for (const std::string& text : inputs.sweep) {
        plan.sweep.push_back(ParseSweep(text));
    }
    CheckFields(plan.set, plan.sweep);
    if (inputs.scene) {
        // Made absolute against the current folder, so that a shard started from another folder
        // opens the same file. Normalising only tidies the text and does not follow symbolic
        // links. The name for the report stays as the user typed it.
        plan.scene = fs::absolute(*inputs.scene).lexically_normal().string();
        plan.sceneName = *inputs.scene;
    } else {
        const DataFolder data = FindDataFolder(std::nullopt);
        if (!data.path) {
            throw PlanError("cannot find the game's data folder (looked in " + data.looked +
                            "); name a scene with --scene FILE");
        }
        plan.scene = fs::absolute(DefaultScenePath(*data.path)).lexically_normal().string();
        plan.sceneName = "built-in";
    }
    // FromJson refuses such paths, so a plan holding one could be written but not read back. It
    // also wants a leading slash on the executable, so the caller has to pass an absolute path.
    if (HasControlCharacters(plan.scene) || HasControlCharacters(plan.executable)) {
        throw PlanError("the scene's and the program's paths must not hold control characters");
    }
    LayOut(plan);
    // Every point's scene is loaded once here rather than failing in its games.
    for (PlanPoint& point : plan.points) {
        std::vector<SceneOverride> overrides;
        for (const std::string& change : PointSets(plan, point)) {
            overrides.push_back(ParseSceneOverride(change));
        }
        // The loaded scene is dropped; what counts is that a change that does not fit throws here.
        // The hash is then stored in the point, where LayOut left it empty.
        LoadSceneWithOverrides(plan.scene, overrides);
        point.sceneHash = SceneHash(plan.scene, PointSets(plan, point));
    }
    return plan;
}

OrderedJson BalancePlan::ToJson() const {
    OrderedJson sweepJson = OrderedJson::array();
    for (const SweepAxis& axis : sweep) {
        sweepJson.push_back(OrderedJson{{"field", axis.field}, {"values", axis.values}});
    }
    OrderedJson pointsJson = OrderedJson::array();
    for (const PlanPoint& point : points) {
        pointsJson.push_back(
            OrderedJson{{"label", point.label}, {"set", point.set}, {"sceneHash", point.sceneHash}});
    }
    OrderedJson shardsJson = OrderedJson::array();
    for (const PlanShard& shard : shards) {
        shardsJson.push_back(
            OrderedJson{{"point", shard.point}, {"firstGame", shard.firstGame}, {"games", shard.games}});
    }
    // ordered_json keeps the keys in the order given here, and Id hashes the resulting text.
    // Moving, renaming or adding a key therefore changes the id of every plan, and shard results
    // that carry the old id no longer match.
    OrderedJson json{{"volley", version},      {"executable", executable}, {"scene", scene},
                     {"sceneName", sceneName}, {"player", player},         {"seed", seed},
                     {"games", games},         {"roundLimit", roundLimit}, {"set", set},
                     {"sweep", sweepJson},     {"shardSize", shardSize},   {"points", pointsJson},
                     {"shards", shardsJson}};
    // Only when asked for, so that the plans (and their ids) of runs without recordings stay as they were.
    if (record) {
        json["record"] = true;
    }
    return json;
}

std::string BalancePlan::Id() const {
    // Hashes a fresh dump and not the file, so the spacing of plan.json has no effect on the id.
    return TextHash(ToJson().dump());
}

BalancePlan BalancePlan::FromJson(const OrderedJson& json) {
    constexpr long long IntMost = std::numeric_limits<int>::max();
    BalancePlan plan;
    plan.version = TextField(json, "volley");
    plan.executable = PathField(json, "executable");
    plan.scene = PathField(json, "scene");
    plan.sceneName = TextField(json, "sceneName");
    plan.player = TextField(json, "player");
    const auto& players = AutoplayerNames();
    if (std::find(players.begin(), players.end(), plan.player) == players.end()) {
        throw PlanError("\"player\": no built-in player " + plan.player);
    }
    // The seed may use all 64 bits, more than WholeField allows, so it has its own check. The
    // parser stores numbers from 0 up as unsigned; the second test admits a signed one from JSON
    // built in code.
    const OrderedJson seed = Field<OrderedJson>(json, "seed");
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<long long>() >= 0)) {
        throw PlanError("\"seed\" must be a whole number from 0");
    }
    plan.seed = seed.get<std::uint64_t>();
    plan.games = static_cast<int>(WholeField(json, "games", 1, IntMost));
    plan.roundLimit = WholeField(json, "roundLimit", 1, IntMost);
    plan.shardSize = static_cast<int>(WholeField(json, "shardSize", 1, IntMost));
    // An absent key means false, since ToJson writes it only when true.
    if (json.contains("record")) {
        if (!json["record"].is_boolean()) {
            throw PlanError("\"record\" must be true or false");
        }
        plan.record = json["record"].get<bool>();
    }
    RegisterAllComponents();
    try {
        for (const OrderedJson& change : Field<OrderedJson>(json, "set")) {
            plan.set.push_back(change.get<std::string>());
            ParseSceneOverride(plan.set.back());
        }
        for (const OrderedJson& axis : Field<OrderedJson>(json, "sweep")) {
            // The axis is joined back into the text form of --sweep, so that ParseSweep applies
            // the same checks as on the command line. An empty list of values becomes "field=" and
            // is refused there.
            std::string text = Field<std::string>(axis, "field") + "=";
            const std::vector<std::string> values = Field<std::vector<std::string>>(axis, "values");
            for (std::size_t i = 0; i < values.size(); ++i) {
                // Joined up, a value "1;2" would come back from ParseSweep as two values.
                if (values[i].find(';') != std::string::npos) {
                    throw PlanError("a swept value holds a ;");
                }
                text += (i > 0 ? ";" : "") + values[i];
            }
            plan.sweep.push_back(ParseSweep(text));
        }
    } catch (const SceneOverrideError& error) {
        throw PlanError(error.what());
    } catch (const nlohmann::json::exception&) {
        throw PlanError("\"set\" and \"sweep\" must hold texts");
    }
    CheckFields(plan.set, plan.sweep);
    // Needs games, shard size and sweep already read and checked. Points and shards are computed
    // anew, and the lists in the file serve only for comparison.
    LayOut(plan);
    const OrderedJson points = Field<OrderedJson>(json, "points");
    if (!points.is_array() || points.size() != plan.points.size()) {
        throw PlanError("\"points\" do not match \"sweep\"");
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (Field<std::string>(points[i], "label") != plan.points[i].label ||
            Field<std::vector<std::string>>(points[i], "set") != plan.points[i].set) {
            throw PlanError("\"points\" do not match \"sweep\"");
        }
        // The one part of a point taken from the file. Only its form is checked, lower-case digits
        // as TextHash writes them; the scene is not opened here.
        const std::string hash = Field<std::string>(points[i], "sceneHash");
        if (hash.size() != 16 || hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
            throw PlanError("\"sceneHash\" must be 16 hexadecimal digits");
        }
        plan.points[i].sceneHash = hash;
    }
    // Built with the same keys in the same order as in ToJson, so the two lists can be compared as
    // a whole; both places have to change together.
    OrderedJson shards = OrderedJson::array();
    for (const PlanShard& shard : plan.shards) {
        shards.push_back(
            OrderedJson{{"point", shard.point}, {"firstGame", shard.firstGame}, {"games", shard.games}});
    }
    if (Field<OrderedJson>(json, "shards") != shards) {
        throw PlanError("\"shards\" do not match \"games\" and \"shardSize\"");
    }
    return plan;
}

BalancePlan BalancePlan::Read(const std::string& folder) {
    const std::string path = (fs::path(folder) / "plan.json").string();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw PlanError(path + ": cannot open (make one with volley balance plan ... --out " + folder + ")");
    }
    // The last argument turns exceptions off: bad JSON gives a discarded value, which the next
    // test catches.
    const OrderedJson json = OrderedJson::parse(file, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw PlanError(path + ": not a plan (not JSON)");
    }
    try {
        return FromJson(json);
    } catch (const PlanError& error) {
        throw PlanError(path + ": " + error.what());
    }
}

}  // namespace volley
