/*
 * Builds the texts that let a reader of the report's page watch a recorded game again: the
 * recording's relative name, the page's folder, the shell command and the HTML table that shows
 * them. GamesTableHtml draws on the others, taking each game's seed from the data and making both
 * the link and the command from it. Both hold the same relative name, so they work only from the
 * folder that PointFolder gives.
 */
#include "app/balance/game_recordings.h"

#include <algorithm>

#include "app/balance/balance_data.h"
#include "app/balance/balance_plan.h"
#include "app/balance/svg_chart.h"

namespace volley {
namespace {

// A word for a POSIX shell: as it is when it holds nothing the shell reads, else in single quotes.
std::string ShellWord(const std::string& text) {
    // Empty text counts as not plain, since unquoted it would vanish from the command instead of
    // standing as an empty argument.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_./=:,+-@%").find(c) != std::string_view::npos;
    });
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote cannot stand inside single quotes, so each one closes the quoting, adds
        // an escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The names the report's figures give the kinds of item that end a game.
std::string KindName(const std::string& kind) {
    static const std::pair<const char*, const char*> names[] = {{"Cube", "block"},
                                                                {"Triangle", "triangle"},
                                                                {"Cylinder", "cylinder"},
                                                                {"PickupableBall", "pickup"},
                                                                {"Bomb", "bomb"}};
    for (const auto& [type, name] : names) {
        if (kind == type) {
            return name;
        }
    }
    // A kind that is not in the table keeps its own name, so it still shows in the report.
    return kind;
}

}  // namespace

std::string GameRecordingName(std::uint64_t seed) {
    return "replays/seed-" + std::to_string(seed) + ".vrec";
}

std::filesystem::path PointFolder(const BalancePlan& plan, int point, const std::filesystem::path& out) {
    // Without a sweep `point` is ignored; with one, point 2 goes to out/points/2.
    return plan.sweep.empty() ? out : out / "points" / std::to_string(point);
}

// The recording's name goes in without ShellWord, as it is made only of characters that ShellWord
// leaves as they are.
std::string WatchCommand(const BalancePlan& plan, std::uint64_t seed) {
    // The recording holds the run's and the point's scene changes; the scene file it checks them against
    // is the plan's (the built-in one is the program's own).
    std::string command = ShellWord(plan.executable) + " --replay " + GameRecordingName(seed);
    if (plan.sceneName != "built-in") {
        command += " --scene " + ShellWord(plan.scene);
    }
    return command;
}

std::string GamesTableHtml(const BalancePlan& plan, const BalanceData& data) {
    std::string html =
        "<h2>Games</h2>\n<p>Each game was recorded as it played; click <em>watch</em> for the command that "
        "plays it again in a window (run it in this page's folder; add <code>--headless --report -</code> "
        "for the report of its end).</p>\n<table><tr><th>seed</th><th>final round</th><th>ended by</th>"
        "<th>recording</th></tr>\n";
    for (const nlohmann::ordered_json& game : data.json.at("perGame")) {
        const std::uint64_t seed = game.at("seed").get<std::uint64_t>();
        std::string ended;
        // Joins the kinds into one cell: {"Cube": 2, "Bomb": 1} becomes "block 2, bomb 1".
        for (const auto& [kind, count] : game.at("endedBy").items()) {
            ended += (ended.empty() ? "" : ", ") + KindName(kind) + " " + count.dump();
        }
        // A game cut off before its game over has no item to blame, so this replaces whatever the
        // loop put together.
        if (!game.at("finished").get<bool>()) {
            ended = "round limit";
        }
        const std::string file = GameRecordingName(seed);
        html += "<tr><td>" + std::to_string(seed) + "</td><td>" + game.at("finalRound").dump() + "</td><td>" +
                EscapeXml(ended) +
                "</td><td style=\"text-align:left\"><details><summary>watch</summary><code>" +
                EscapeXml(WatchCommand(plan, seed)) + "</code><br><a href=\"" + EscapeXml(file) + "\">" +
                EscapeXml(file) + "</a></details></td></tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace volley
