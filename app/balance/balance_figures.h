#pragma once
// The figures of a balance report, one SVG each, and an index.html that shows them with a summary:
// - final_rounds.svg: how many games ended in each span of rounds;
// - balls.svg: balls in the volley by round (median, 10th to 90th percentile shaded);
// - health_damage.svg: health on the field when the volley left, and the damage the volley dealt;
// - ended_by.svg: the kind of item whose crossing ended each game;
// - missed.svg: pickups and bombs collected or set off, and missed, per game.
// Given two runs, every figure draws both, each in its own colour.
#include <filesystem>
#include <string>
#include <vector>

#include "app/balance/balance_data.h"

namespace volley {

inline const std::vector<std::string> BalanceFigureFiles = {
    "final_rounds.svg", "balls.svg", "health_damage.svg", "ended_by.svg", "missed.svg"};

// Writes the figures and index.html into `folder`; false, with the reason in `error`, when a file cannot be
// written. `more` is HTML that index.html shows below the figures (the table of recorded games).
bool WriteBalanceFigures(const std::vector<const BalanceData*>& runs, const std::filesystem::path& folder,
                         std::string& error, const std::string& more = "");

}  // namespace volley
