/*
 * Turns the games of a plan into files on disk. WriteBalanceReport makes a BalanceData from each
 * point's games and hands it to WriteRun, which writes that point's balance.json and figures. A
 * plan without a sweep ends there; with a sweep the collected data then feeds a top-level
 * balance.json, a combined figure and an index page. Points are matched by position throughout, so
 * the games, the plan's points and the collected data must keep one order. The first failed write
 * ends the work with false and its reason in `error`, and files written before it stay.
 */
#include "app/balance/balance_report.h"

#include <fstream>

#include "app/balance/balance_figures.h"
#include "app/balance/game_recordings.h"
#include "app/balance/svg_chart.h"

namespace volley {
namespace {

namespace fs = std::filesystem;
using OrderedJson = nlohmann::ordered_json;

// The kinds of item a game can end by, with the names the figures give them.
const std::vector<std::pair<std::string, std::string>> EndKinds = {
    {"Cube", "block"}, {"Triangle", "triangle"},     {"Cylinder", "cylinder"}, {"PickupableBall", "pickup"},
    {"Bomb", "bomb"},  {"unfinished", "round limit"}};
// Matched to EndKinds by position: SweepFigure reads KindColors[k] for EndKinds[k], so a new kind
// needs a colour at the same place or the read runs past the end.
const char* const KindColors[] = {"#1f6fb4", "#d9541e", "#5aa02c", "#8c4bb0", "#c49a00", "#7f7f7f"};

bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
    // Replaces an older report. Binary mode keeps each newline as one byte on every platform, so
    // equal reports stay equal byte for byte.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Covers a failed open too, since the stream is then already in a failed state and the output
    // above does nothing.
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The changes are passed separately because they differ by use: a sweep's point gives the run's
// changes and its own, the summary gives only the run's.
OrderedJson RunJson(const BalancePlan& plan, const std::vector<std::string>& set) {
    return OrderedJson{{"seed", plan.seed},
                       {"player", plan.player},
                       {"scene", plan.sceneName},
                       {"set", set},
                       {"roundLimit", plan.roundLimit}};
}

// balance.json and the figures of one run into `folder`.
bool WriteRun(const BalancePlan& plan, BalanceData& data, const std::vector<int>& missingShards,
              const fs::path& folder, std::string& error) {
    // Added before the data is dumped below, and left out entirely when no shard is missing, so a
    // complete run has no such key.
    if (!missingShards.empty()) {
        data.json["missingShards"] = missingShards;
    }
    std::error_code failed;
    // With an error code the call reports failure instead of throwing, and a folder that already
    // exists is no error, so a report can be written again over an old one.
    fs::create_directories(folder, failed);
    if (failed) {
        error = "cannot make " + folder.string() + ": " + failed.message();
        return false;
    }
    // The figures are not tried once balance.json has failed, so `error` keeps the first reason.
    // The table of games is made only for plans that record.
    return WriteText(folder / "balance.json", data.json.dump(1) + "\n", error) &&
           WriteBalanceFigures({&data}, folder, error, plan.record ? GamesTableHtml(plan, data) : "");
}

// The swept values of a point, for the figure's categories ("4" or "4, 2").
std::string ShortLabel(const PlanPoint& point) {
    std::string label;
    for (const std::string& change : point.set) {
        // Cuts at the first =, so an = inside the value is kept.
        label += (label.empty() ? "" : ", ") + change.substr(change.find('=') + 1);
    }
    return label;
}

// Two charts, one above the other, in one figure.
std::string SweepFigure(const BalancePlan& plan, const std::vector<BalanceData>& points) {
    std::string fields;
    for (const SweepAxis& axis : plan.sweep) {
        fields += (fields.empty() ? "" : ", ") + axis.field;
    }
    std::vector<std::string> categories;
    CategorySeries median{"median final round", "#1f6fb4", {}}, best{"best final round", "#d9541e", {}};
    // `points` must hold one entry for each of the plan's points, in the same order, as
    // WriteBalanceReport fills it.
    for (std::size_t p = 0; p < points.size(); ++p) {
        categories.push_back(ShortLabel(plan.points[p]));
        const OrderedJson& summary = points[p].json.at("finalRound");
        median.values.push_back(summary.at("median").get<double>());
        best.values.push_back(summary.at("max").get<double>());
    }
    const std::string games = std::to_string(plan.games) + " games a point";
    const std::string rounds = RenderCategoryChart("Final round, median and best (" + games + ")",
                                                   "final round", categories, {median, best}, false, fields);
    std::vector<CategorySeries> kinds;
    for (std::size_t k = 0; k < EndKinds.size(); ++k) {
        CategorySeries series{EndKinds[k].second, KindColors[k], {}};
        bool any = false;
        for (const BalanceData& point : points) {
            const auto found = point.endedBy.find(EndKinds[k].first);
            // A kind that ended no game at this point counts as 0 rather than being skipped,
            // because each series needs one value for every category.
            const int count = found != point.endedBy.end() ? found->second : 0;
            any = any || count > 0;
            series.values.push_back(count);
        }
        // Kinds that ended no game at any point are left out of the chart. Colours go by the place
        // in EndKinds, so the others keep theirs whichever are dropped.
        if (any) {
            kinds.push_back(std::move(series));
        }
    }
    const std::string ended =
        RenderCategoryChart("Item kinds that crossed the line and ended a game (" + games + ")", "games",
                            categories, kinds, true, fields);
    // Each chart is an <svg> of its own; the second is moved below the first.
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    // The size is read back from the text of the first chart, so its opening tag must be the first
    // place where width=" and height=" occur. The 7 and 8 below are the lengths of these two
    // search texts.
    const std::size_t width = rounds.find("width=\""), height = rounds.find("height=\"");
    const std::string widthText = rounds.substr(width + 7, rounds.find('"', width + 7) - width - 7);
    const double chartHeight =
        std::stod(rounds.substr(height + 8, rounds.find('"', height + 8) - height - 8));
    // Only the first chart is measured, so both must have the same size. A height of 300 gives a
    // total of 600, with the second chart at y = 300.
    const std::string total = std::to_string(static_cast<int>(chartHeight * 2));
    // Both charts must begin with exactly "<svg": substr(4) drops those four characters, and a new
    // "<svg" with a y position takes their place.
    return open + "width=\"" + widthText + "\" height=\"" + total + "\" viewBox=\"0 0 " + widthText + " " +
           total + "\">\n" + "<svg y=\"0\"" + rounds.substr(4) + "<svg y=\"" +
           std::to_string(static_cast<int>(chartHeight)) + "\"" + ended.substr(4) + "</svg>\n";
}

// Follows the order of EndKinds and skips kinds with no games: 3 games ended by Cube and 1 by Bomb
// give "block 3, bomb 1". With none at all the text is empty.
std::string EndedByText(const BalanceData& point) {
    std::string text;
    for (const auto& [kind, name] : EndKinds) {
        const auto found = point.endedBy.find(kind);
        if (found != point.endedBy.end() && found->second > 0) {
            text += (text.empty() ? "" : ", ") + name + " " + std::to_string(found->second);
        }
    }
    return text;
}

std::string SweepIndex(const BalancePlan& plan, const std::vector<BalanceData>& points,
                       const std::vector<int>& missingShards) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Balance sweep</title>\n"
        "<style>body{font-family:'DejaVu Sans',Verdana,sans-serif;margin:2em;color:#222}"
        "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:4px 10px;text-align:right}"
        "img{display:block;margin:1em 0;max-width:100%}.figures img{display:inline-block;width:48%}"
        "</style></head><body>\n<h1>Balance sweep</h1>\n";
    // Texts from the plan go through EscapeXml, as a player, scene name or label may hold
    // characters that HTML reads as markup. Numbers are inserted as they are.
    html += "<p>" + std::to_string(plan.games) + " games at every point, seeds " + std::to_string(plan.seed) +
            " on; player " + EscapeXml(plan.player) + "; scene " + EscapeXml(plan.sceneName) + "</p>\n";
    if (!missingShards.empty()) {
        html += "<p><strong>Shards missing: " + std::to_string(missingShards.size()) +
                "; the points below count only the games played.</strong></p>\n";
    }
    html +=
        "<table><tr><th>point</th><th>games</th><th>median final round</th><th>best</th><th>worst</th>"
        "<th>ended by</th></tr>\n";
    for (std::size_t p = 0; p < points.size(); ++p) {
        const OrderedJson& summary = points[p].json.at("finalRound");
        // Links are relative, so the whole folder can be moved. They rely on each point's report
        // lying in points/ under its number, the place where PointFolder must put it.
        html += "<tr><td><a href=\"points/" + std::to_string(p) + "/index.html\">" +
                EscapeXml(plan.points[p].label) + "</a></td><td>" + std::to_string(points[p].gamesPlayed) +
                "</td><td>" + summary.at("median").dump() + "</td><td>" + summary.at("max").dump() +
                "</td><td>" + summary.at("min").dump() + "</td><td>" + EscapeXml(EndedByText(points[p])) +
                "</td></tr>\n";
    }
    html += "</table>\n<img src=\"sweep.svg\" alt=\"sweep.svg\">\n";
    for (std::size_t p = 0; p < points.size(); ++p) {
        html += "<h2>" + EscapeXml(plan.points[p].label) + "</h2>\n<div class=\"figures\">\n";
        // Shows the same files that each point's own page shows; a name added to
        // BalanceFigureFiles appears here without further change.
        for (const std::string& file : BalanceFigureFiles) {
            const std::string source = "points/" + std::to_string(p) + "/" + file;
            html += "<img src=\"" + source + "\" alt=\"" + source + "\">\n";
        }
        html += "</div>\n";
    }
    return html + "</body></html>\n";
}

}  // namespace

bool WriteBalanceReport(const BalancePlan& plan, const std::vector<std::vector<BalanceGame>>& games,
                        const std::vector<int>& missingShards, const fs::path& folder, std::string& error) {
    // Without a sweep the plan has exactly one point with no changes of its own, so the first list
    // of games and the run's changes describe it fully.
    if (plan.sweep.empty()) {
        BalanceData data = BalanceData::FromGames(games.at(0), RunJson(plan, plan.set));
        // A folder given with a trailing slash has an empty file name, and the name is then taken
        // from its parent path: "runs/a/" gives "a".
        data.label =
            folder.filename().empty() ? folder.parent_path().filename().string() : folder.filename().string();
        return WriteRun(plan, data, missingShards, folder, error);
    }
    std::vector<BalanceData> points;
    OrderedJson pointsJson = OrderedJson::array();
    for (std::size_t p = 0; p < plan.points.size(); ++p) {
        const PlanPoint& point = plan.points[p];
        BalanceData data = BalanceData::FromGames(games.at(p), RunJson(plan, PointSets(plan, point)));
        data.label = point.label;
        std::vector<int> missingHere;
        // Missing shards are positions in plan.shards and must lie within it. Each point's report
        // names only its own, under the same numbers as the summary.
        for (int shard : missingShards) {
            if (plan.shards[static_cast<std::size_t>(shard)].point == static_cast<int>(p)) {
                missingHere.push_back(shard);
            }
        }
        // Also makes the point's folder. It runs before the summary entry is built and may add the
        // missing shards to data.json.
        if (!WriteRun(plan, data, missingHere, PointFolder(plan, static_cast<int>(p), folder), error)) {
            return false;
        }
        pointsJson.push_back(OrderedJson{{"label", point.label},
                                         {"set", point.set},
                                         {"folder", "points/" + std::to_string(p)},
                                         {"games", data.gamesPlayed},
                                         {"finalRound", data.json.at("finalRound")},
                                         {"endedBy", data.json.at("endedBy")},
                                         {"pickups", data.json.at("pickups")},
                                         {"bombs", data.json.at("bombs")}});
        // Comes last because the move empties `data`, which the entry above still reads.
        points.push_back(std::move(data));
    }
    OrderedJson sweepJson = OrderedJson::array();
    for (const SweepAxis& axis : plan.sweep) {
        sweepJson.push_back(OrderedJson{{"field", axis.field}, {"values", axis.values}});
    }
    // Holds the run's changes only; the swept ones stand with each point in "points".
    OrderedJson summary = RunJson(plan, plan.set);
    summary["games"] = plan.games;
    summary["sweep"] = sweepJson;
    summary["points"] = pointsJson;
    if (!missingShards.empty()) {
        summary["missingShards"] = missingShards;
    }
    // Written from left to right, stopping at the first failure, so index.html appears only after
    // the sweep.svg it shows has been written.
    return WriteText(folder / "balance.json", summary.dump(1) + "\n", error) &&
           WriteText(folder / "sweep.svg", SweepFigure(plan, points), error) &&
           WriteText(folder / "index.html", SweepIndex(plan, points, missingShards), error);
}

}  // namespace volley
