/*
 * Turns the outcome of a simulated volley into one number to compare aims by. Each block and
 * trigger adds or subtracts according to its fate and to how many rounds it is from the finish
 * line.
 */
#include "app/planner/volley_score.h"

#include <algorithm>
#include <cmath>

#include "game/board/along_z_mover.h"

namespace volley {

int RoundsToFinish(float z) {
    const float steps = (z - AlongZMover::FinishLineZ) / AlongZMover::StepLength;
    // The small tolerance absorbs rounding: 2.0005 steps count as 2, while 2.01 count as 3. The
    // floor of 1 also covers items at or past the line and keeps the division in ScoreVolley from
    // meeting zero.
    return std::max(1, static_cast<int>(std::ceil(steps - 1e-3f)));
}

double ScoreVolley(const FieldSnapshot& snapshot, const VolleyOutcome& outcome, const ScoreWeights& weights) {
    double score = 0.0;
    for (std::size_t i = 0; i < snapshot.blocks.size(); ++i) {
        const SnapshotBlock& block = snapshot.blocks[i];
        const int rounds = RoundsToFinish(block.position.z);
        const int left = outcome.health[i];
        const int taken = block.health - left;
        // Damage near the line is worth more: it has fewer volleys left to be dealt.
        const double weight = 1.0 + 12.0 / (rounds * rounds);
        score += weight * taken;
        if (left <= 0) {
            score += weights.destroyed * weight;
        } else if (rounds == 1) {
            // The health term ranks aims that leave equally many items standing.
            score -= weights.itemLeftOnLastRow + weights.healthLeftOnLastRow * left;
        }
    }
    for (std::size_t i = 0; i < snapshot.triggers.size(); ++i) {
        const SnapshotTrigger& trigger = snapshot.triggers[i];
        const int rounds = RoundsToFinish(trigger.position.z);
        // A bomb earns nothing itself, as its damage already shows in the blocks' health.
        if (outcome.setOff[i]) {
            if (trigger.type == ItemType::PickupableBall) {
                score += weights.pickup + weights.pickupPerRound * snapshot.round;
            }
            continue;
        }
        if (rounds == 1) {
            score -= weights.itemLeftOnLastRow;
        } else if (rounds == 2) {
            score -= weights.triggerLeftNextToLast;
        }
    }
    return score;
}

}  // namespace volley
