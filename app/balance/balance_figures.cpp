/*
 * Turns one or more balance runs into five SVG charts and an HTML page that shows them.
 * WriteBalanceFigures has a builder make the whole text of each file, then writes them out in
 * turn. The builders share the small helpers for colours, names and series, and take a run's place
 * in the list as its identity, so a run keeps its colour from chart to chart. With several runs
 * the legends carry the runs' labels, and with one they name just the quantity.
 */
#include "app/balance/balance_figures.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/balance/svg_chart.h"

namespace volley {
namespace {

// Indexed by the run's place modulo two, so a third run would repeat the first one's colours.
const char* const Colors[] = {"#1f6fb4", "#d9541e"};
const char* const SecondColors[] = {"#5aa02c", "#8c4bb0"};

std::string Color(std::size_t run) {
    return Colors[run % 2];
}

std::string Named(const BalanceData& run, const std::string& what, std::size_t runs) {
    return runs > 1 ? run.label + ": " + what : what;
}

// Runs of 200 and 150 games give "200 / 150 games".
std::string GamesText(const std::vector<const BalanceData*>& runs) {
    std::string text;
    for (const BalanceData* run : runs) {
        text += (text.empty() ? "" : " / ") + std::to_string(run->gamesPlayed);
    }
    return text + " games";
}

std::string FinalRounds(const std::vector<const BalanceData*>& runs) {
    // Starting at 1 keeps the sizes below valid when no run has a final round.
    int longest = 1;
    for (const BalanceData* run : runs) {
        for (int r : run->finalRounds) {
            longest = std::max(longest, r);
        }
    }
    // At most about 24 spans, each 1, 2 or 5 times a power of ten rounds wide.
    int width = 1;
    // The inner break leaves only the factor loop, and the outer condition then ends the search.
    // For a longest game of 130 rounds, widths 1, 2 and 5 give 130, 65 and 26, all above 24. The
    // next power tries 10, which gives 13 and is kept. Up to 24 rounds the loop is not entered and
    // each round has its own bar.
    for (int power = 1; longest / width > 24; power *= 10) {
        for (int factor : {1, 2, 5}) {
            width = factor * power;
            if (longest / width <= 24) {
                break;
            }
        }
    }
    SvgPlot plot("Final round of " + GamesText(runs),
                 "final round (span of " + std::to_string(width) + " rounds)", "games");
    plot.SetWholeY(true);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        // One more than the quotient, because the longest game itself falls at index longest /
        // width: 130 rounds at width 10 need indexes 0 to 13, so 14 counters. Every run gets the
        // same number, which keeps the spans aligned.
        std::vector<int> counts(static_cast<std::size_t>(longest / width + 1), 0);
        for (int r : runs[k]->finalRounds) {
            ++counts[static_cast<std::size_t>(r / width)];
        }
        std::vector<SvgPlot::Bar> bars;
        // Each span is split evenly among the runs, and a tenth of each part is left as a gap.
        // With width 10 and two runs the share is 5, so the second run's bar in the span from 30
        // goes from 35 to 39.5.
        const double share = static_cast<double>(width) / static_cast<double>(runs.size());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const double x0 = static_cast<double>(i) * width + share * static_cast<double>(k);
            bars.push_back({x0, x0 + share * 0.9, static_cast<double>(counts[i])});
        }
        plot.AddBars(std::move(bars), Color(k), runs.size() > 1 ? runs[k]->label : "games");
    }
    return plot.Render();
}

// Makes one point per round summary, with the round as x and whatever number `pick` takes from the
// summary as y. The points keep the order of run.rounds.
template <class Pick>
ChartPoints Series(const BalanceData& run, Pick pick) {
    ChartPoints points;
    for (const RoundSummary& r : run.rounds) {
        points.emplace_back(r.round, pick(r));
    }
    return points;
}

std::string Balls(const std::vector<const BalanceData*>& runs) {
    SvgPlot plot("Balls in the volley by round (" + GamesText(runs) + ")", "round", "balls in the volley");
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const BalanceData& run = *runs[k];
        // The band is given no name, so the name of the median line has to explain the shading
        // too.
        plot.AddBand(Series(run, [](const RoundSummary& r) { return r.ballsLow; }),
                     Series(run, [](const RoundSummary& r) { return r.ballsHigh; }), Color(k));
        plot.AddLine(Series(run, [](const RoundSummary& r) { return r.ballsMedian; }), Color(k),
                     Named(run, "median (shaded: 10th-90th percentile)", runs.size()));
    }
    return plot.Render();
}

std::string HealthAndDamage(const std::vector<const BalanceData*>& runs) {
    SvgPlot plot("Field health against damage per volley (" + GamesText(runs) + ")", "round",
                 "health points (median over games)");
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const BalanceData& run = *runs[k];
        plot.AddLine(Series(run, [](const RoundSummary& r) { return r.fieldHealthMedian; }), Color(k),
                     Named(run, "health on the field", runs.size()));
        // Damage takes its colour from the second table, so two runs give four lines in four
        // different colours.
        plot.AddLine(Series(run, [](const RoundSummary& r) { return r.damageMedian; }), SecondColors[k % 2],
                     Named(run, "damage of the volley", runs.size()), true);
    }
    return plot.Render();
}

std::string EndedBy(const std::vector<const BalanceData*>& runs) {
    // Pairs the key used in endedBy with the word shown on the chart, in display order. A key
    // missing from this list is not drawn, so a new kind of item that can end a game needs an
    // entry here.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"Cube", "block"},        {"Triangle", "triangle"},
        {"Cylinder", "cylinder"}, {"PickupableBall", "pickup"},
        {"Bomb", "bomb"},         {"unfinished", "round limit"}};
    std::vector<std::string> categories;
    for (const auto& kind : kinds) {
        categories.push_back(kind.second);
    }
    std::vector<CategorySeries> series;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        CategorySeries s{runs.size() > 1 ? runs[k]->label : "games", Color(k), {}};
        for (const auto& kind : kinds) {
            const auto found = runs[k]->endedBy.find(kind.first);
            // A kind that ended no game may be absent from the map and counts as 0. A value is
            // added either way, because values and categories are matched by position.
            s.values.push_back(found != runs[k]->endedBy.end() ? found->second : 0);
        }
        series.push_back(std::move(s));
    }
    return RenderCategoryChart("Item kinds that crossed the line and ended a game (" + GamesText(runs) + ")",
                               "games", categories, series, true);
}

std::string Missed(const std::vector<const BalanceData*>& runs) {
    const std::vector<std::string> categories = {"pickups collected", "pickups missed", "bombs set off",
                                                 "bombs missed"};
    std::vector<CategorySeries> series;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const BalanceData& run = *runs[k];
        // At least 1, so a run without games does not divide by zero. Being a double, it also
        // keeps the division below from dropping the fraction: 7 pickups over 3 games give 2.33
        // after rounding to two decimals.
        const double games = std::max(1, run.gamesPlayed);
        auto per = [games](int total) { return std::round(total / games * 100.0) / 100.0; };
        series.push_back(CategorySeries{
            runs.size() > 1 ? run.label : "per game",
            Color(k),
            {per(run.pickupsCollected), per(run.pickupsMissed), per(run.bombsSetOff), per(run.bombsMissed)}});
    }
    return RenderCategoryChart("Pickups and bombs set off, and missed (left at the end), " + GamesText(runs),
                               "items per game (missed: left on the field at the end)", categories, series,
                               false);
}

// The label is escaped as text, but `more` is inserted as it stands, so callers must pass finished
// HTML.
std::string Index(const std::vector<const BalanceData*>& runs, const std::string& more) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Balance report</title>\n"
        "<style>body{font-family:'DejaVu Sans',Verdana,sans-serif;margin:2em;color:#222}"
        "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:4px 10px;text-align:right}"
        "img{display:block;margin:1em 0;max-width:100%}</style></head><body>\n<h1>Balance report</h1>\n";
    html +=
        "<table><tr><th>run</th><th>games</th><th>median final round</th><th>best</th><th>worst</th>"
        "<th>pickups missed</th><th>bombs missed</th></tr>\n";
    for (const BalanceData* run : runs) {
        // These figures come from the run's JSON, not from the struct's fields. A missing key
        // makes at() throw, so each run needs finalRound with median, max and min.
        const nlohmann::ordered_json& summary = run->json.at("finalRound");
        html += "<tr><td>" + EscapeXml(run->label) + "</td><td>" + std::to_string(run->gamesPlayed) +
                "</td><td>" + summary.at("median").dump() + "</td><td>" + summary.at("max").dump() +
                "</td><td>" + summary.at("min").dump() + "</td><td>" + std::to_string(run->pickupsMissed) +
                "</td><td>" + std::to_string(run->bombsMissed) + "</td></tr>\n";
    }
    html += "</table>\n";
    for (const std::string& file : BalanceFigureFiles) {
        // The bare file name is enough, since the page is written to the same folder as the
        // charts.
        html += "<img src=\"" + file + "\" alt=\"" + file + "\">\n";
    }
    html += more + "</body></html>\n";
    return html;
}

}  // namespace

// Returns false at the first file that cannot be written and names it in `error`. Files written
// before it stay in the folder, and the later ones are not tried. On success `error` is left
// untouched.
bool WriteBalanceFigures(const std::vector<const BalanceData*>& runs, const std::filesystem::path& folder,
                         std::string& error, const std::string& more) {
    // All texts are built before the first file is opened, so an exception from a builder leaves
    // the folder as it was.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"final_rounds.svg", FinalRounds(runs)},
        {"balls.svg", Balls(runs)},
        {"health_damage.svg", HealthAndDamage(runs)},
        {"ended_by.svg", EndedBy(runs)},
        {"missed.svg", Missed(runs)},
        {"index.html", Index(runs, more)}};
    for (const auto& [name, text] : files) {
        // Binary mode keeps line ends as "\n" on every platform, so the same runs give the same
        // bytes.
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file << text;
        // A file that could not be opened is caught here too, since its stream is already in a
        // failed state and the write does not clear it.
        if (!file) {
            error = "cannot write " + (folder / name).string();
            return false;
        }
    }
    return true;
}

}  // namespace volley
