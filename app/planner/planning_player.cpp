/*
 * Chooses an aim by playing many volleys on a snapshot of the field and keeping the one with the
 * best score. Aim spreads candidates evenly over the allowed angles, then tries more on both sides
 * of the best few. Each candidate goes through the camera and the launcher's own aiming, so the
 * simulated direction is the one that its press would give. Aim also stores when the balls may be
 * called back, which RecallAfterSeconds reports afterwards, so Aim has to come first in each
 * volley.
 */
#include "app/planner/planning_player.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/game_view.h"
#include "app/planner/field_snapshot.h"
#include "app/planner/volley_score.h"
#include "app/planner/volley_simulation.h"
#include "game/balls/balls_spawner.h"
#include "game/board/item.h"
#include "game/board/items_generator.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"

namespace volley {
namespace {

// One aim tried: the press that gives it, the direction the launcher makes of that press, and how
// the simulated volley went.
struct Candidate {
    double angle = 0.0;  // radians from +x towards +z
    Vector2 screen{0.0f};
    Vector3 direction{0.0f};
    double score = 0.0;
    double lastEventTime = 0.0;
};

// A point of the field along the aim from the launch point, well inside the field so that it is on
// screen: the launcher aims at whatever the press hits there.
Vector3 AimPoint(const Vector3& from, double angle) {
    const double dx = std::cos(angle);
    const double dz = std::sin(angle);
    double reach = 6.0;
    // Shortens the reach to stay between the side limits; an almost straight aim skips this, as
    // dividing by a dx near zero would be meaningless. From x = 3.5, z = 0 at 45 degrees the side
    // allows 3.8 / 0.707 = 5.37, less than 6, so the point is (7.3, 3.8).
    if (dx > 1e-9) {
        reach = std::min(reach, (7.3 - from.x) / dx);
    } else if (dx < -1e-9) {
        reach = std::min(reach, (-0.3 - from.x) / dx);
    }
    // Needs an angle that points up the field, with dz above zero; otherwise the reach would turn
    // negative or infinite.
    reach = std::min(reach, (10.3 - from.z) / dz);
    return Vector3(static_cast<float>(from.x + dx * reach), 0.0f, static_cast<float>(from.z + dz * reach));
}

// When the last item of the row next to the line was cleared: the sooner, the less the game's balls
// have had time to stray from the plan.
double LastRowClearedAt(const FieldSnapshot& snapshot, const VolleyOutcome& outcome) {
    // Stays 0 when nothing is one round from the line, so the score then loses nothing for
    // lateness.
    double latest = 0.0;
    for (std::size_t i = 0; i < snapshot.blocks.size(); ++i) {
        if (RoundsToFinish(snapshot.blocks[i].position.z) == 1) {
            latest = std::max(latest, outcome.clearedAt[i]);
        }
    }
    for (std::size_t i = 0; i < snapshot.triggers.size(); ++i) {
        if (RoundsToFinish(snapshot.triggers[i].position.z) == 1) {
            // The outcome lists the blocks first and the triggers after them: with 3 blocks,
            // trigger 0 is at index 3.
            latest = std::max(latest, outcome.clearedAt[snapshot.blocks.size() + i]);
        }
    }
    return latest;
}

bool LastRowStanding(const GameView& view) {
    if (view.generator == nullptr) {
        return false;
    }
    for (Item* item : view.generator->GetActiveItemsList()) {
        if (RoundsToFinish(item->gameObject()->position().z) == 1) {
            return true;
        }
    }
    return false;
}

}  // namespace

double PlanningPlayer::RecallAfterSeconds(const GameView& view) const {
    // While an item stands one round from the line, the balls get twice the planning time limit to
    // clear it. Once that row is empty, the time stored by the last Aim applies, so the answer can
    // change during a volley.
    return LastRowStanding(view) ? _settings.timeLimit * 2.0 : _recallAfter;
}

// The random offsets depend on the seed alone, so a run with the same seed draws the same ones.
PlanningPlayer::PlanningPlayer(std::uint64_t seed, const PlannerSettings& settings)
    : _settings(settings), _random(seed ^ 0x9A77E5ull) {}

// Once for each bound, for the whole run: a game of a huge volley meets it before every volley.
void PlanningPlayer::TellCapped(const VolleyOutcome& outcome, int ballCount) {
    if (outcome.ballsCapped && !_toldBallsCapped) {
        _toldBallsCapped = true;
        Debug::LogWarning(fmt::format("The planner plans a volley of {} balls on its first {}", ballCount,
                                      VolleySimulation::MaxBalls));
    }
    if (outcome.stepsCapped && !_toldStepsCapped) {
        _toldStepsCapped = true;
        Debug::LogWarning(
            fmt::format("The planner ends a planned volley after {} steps, with balls still out",
                        VolleySimulation::MaxSteps));
    }
}

// Gives the screen point to press, or nothing when there is no camera or no complete snapshot. The
// game's field is not changed by the trials.
std::optional<Vector2> PlanningPlayer::Aim(Scene& scene, const GameView& view) {
    Camera* camera = Camera::main();
    std::optional<FieldSnapshot> snapshot = FieldSnapshot::Capture(scene, view);
    if (camera == nullptr || !snapshot) {
        return std::nullopt;
    }
    VolleySimulation simulation(*snapshot);
    auto evaluate = [&](double angle) {
        Candidate candidate;
        candidate.angle = angle;
        const Vector3 screen = camera->WorldToScreenPoint(AimPoint(snapshot->launchPoint, angle));
        candidate.screen = Vector2(screen.x, screen.y);
        if (!view.launcher->AimDirection(candidate.screen, candidate.direction)) {
            // A press that the launcher refuses gets the lowest possible score and is not
            // simulated, so any playable aim beats it.
            candidate.score = -std::numeric_limits<double>::infinity();
            return candidate;
        }
        const VolleyOutcome& outcome = simulation.Play(candidate.direction, _settings.timeLimit);
        TellCapped(outcome, snapshot->ballCount);
        // Lateness is taken off the volley's score, so of two equal volleys the one that clears
        // the nearest row sooner wins.
        candidate.score =
            ScoreVolley(*snapshot, outcome) - _settings.lateClearance * LastRowClearedAt(*snapshot, outcome);
        candidate.lastEventTime = outcome.lastEventTime;
        return candidate;
    };

    const double degree = std::numbers::pi / 180.0;
    const double low = _settings.minAngleDegrees * degree;
    const double high = _settings.maxAngleDegrees * degree;
    const int count = std::max(2, _settings.candidates);
    // Dividing by the count and not by count - 1 leaves room for the offset: the last aim is low +
    // offset + step * (count - 1), which stays within the upper limit.
    const double step = (high - low) / count;
    // A fresh offset every volley, so that aims between the grid's lines are tried too.
    const double offset = _random.NextFloat(0.0f, 1.0f) * step;
    std::vector<Candidate> candidates;
    candidates.reserve(static_cast<std::size_t>(count + _settings.refined * 2 * _settings.refineSteps));
    for (int i = 0; i < count; ++i) {
        candidates.push_back(evaluate(low + offset + step * i));
    }
    // A copy, because sorting must not disturb the candidates and the loop below appends to them
    // while reading these.
    std::vector<Candidate> best = candidates;
    const auto byScore = [](const Candidate& a, const Candidate& b) { return a.score > b.score; };
    std::stable_sort(best.begin(), best.end(), byScore);
    best.resize(std::min<std::size_t>(best.size(), static_cast<std::size_t>(std::max(0, _settings.refined))));
    for (const Candidate& around : best) {
        for (int k = 1; k <= _settings.refineSteps; ++k) {
            // The extra aims fall strictly between grid lines: with a step of 1 degree and 3
            // refine steps they lie 0.25, 0.5 and 0.75 degrees to each side.
            const double delta = step * k / (_settings.refineSteps + 1);
            for (double angle : {around.angle - delta, around.angle + delta}) {
                // Near the ends of the range one side can fall outside the limits and is dropped.
                if (angle >= low && angle <= high) {
                    candidates.push_back(evaluate(angle));
                }
            }
        }
    }
    // The comparison puts higher scores first, so the minimum under it is the highest score; among
    // equals the earliest candidate wins, grid aims before refined ones.
    const Candidate& chosen = *std::min_element(candidates.begin(), candidates.end(), byScore);
    // The back-to-finish button shows only once the last ball has left.
    const double lastLaunch =
        (std::max(snapshot->ballCount, 1) - 1) * static_cast<double>(snapshot->launchInterval);
    // The recall waits for the last planned event plus some slack, capped at the time limit, but
    // never comes before the last launch: in that example not before 14.8 s, even if the limit is
    // shorter.
    _recallAfter = std::max(lastLaunch + 0.1,
                            std::min(_settings.timeLimit, chosen.lastEventTime + _settings.recallSlack));
    return chosen.screen;
}

}  // namespace volley
