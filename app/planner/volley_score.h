#pragma once
// How much a played volley is worth to the player who has to survive the next rounds. Rows advance one
// step a round and the game ends when an item ends its step on the finish line, so what counts above
// all is that nothing is left in the row that would reach the line next round (blocks destroyed,
// pickups collected, bombs set off); then damage, weighted towards the rows nearest the line, blocks
// destroyed, and pickups collected, each of which adds a ball to every later volley.
#include "app/planner/field_snapshot.h"
#include "app/planner/volley_simulation.h"

namespace volley {

struct ScoreWeights {
    double itemLeftOnLastRow = 1.0e6;  // per item that would reach the line next round
    double healthLeftOnLastRow = 1.0e3;
    double pickup = 80.0;
    double pickupPerRound = 3.0;
    double destroyed = 4.0;
    double triggerLeftNextToLast = 150.0;  // a pickup or bomb two rounds from the line, still there
};

// Rounds before an item at depth z would end a step on the finish line: 1 for the row next to it.
int RoundsToFinish(float z);

double ScoreVolley(const FieldSnapshot& snapshot, const VolleyOutcome& outcome,
                   const ScoreWeights& weights = {});

}  // namespace volley
