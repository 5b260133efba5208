#pragma once
// The planning autoplayer. Before each volley it takes a snapshot of the field, tries candidate aims
// spread over the usable angle (each turned into the screen point a player would press and back into
// the direction the launcher computes from it, so the plan uses the very aim the game will), plays each
// volley on the snapshot and scores it (volley_score.h), looks closer around the best few, and aims at
// the best. It recalls the volley a little after the last damage its plan predicted. Deterministic: the
// only randomness is its own generator, seeded from the run's seed.
#include <cstdint>

#include "app/core/autoplayer.h"

namespace volley {

struct VolleyOutcome;

struct PlannerSettings {
    int candidates = 96;            // aims over the usable angle
    int refined = 4;                // best candidates looked at more closely
    int refineSteps = 2;            // extra aims on each side of a refined candidate
    double timeLimit = 16.0;        // seconds of a planned volley
    double recallSlack = 1.5;       // seconds after the last predicted damage before a recall
    double lateClearance = 2000.0;  // score lost per second that clearing the row next to the line waits
    double minAngleDegrees = 1.0;
    double maxAngleDegrees = 179.0;
};

class PlanningPlayer : public Autoplayer {
  public:
    explicit PlanningPlayer(std::uint64_t seed, const PlannerSettings& settings = {});

  protected:
    std::optional<Vector2> Aim(Scene& scene, const GameView& view) override;
    // A little after the plan's last damage; never while something stands in the row next to the line,
    // for as long as the volley may last (the game's balls can stray from the plan).
    double RecallAfterSeconds(const GameView& view) const override;

  private:
    // Says once that a plan met a bound of the simulation (volley_simulation.h).
    void TellCapped(const VolleyOutcome& outcome, int ballCount);

    PlannerSettings _settings;
    RandomGenerator _random;
    double _recallAfter = 20.0;
    bool _toldBallsCapped = false;
    bool _toldStepsCapped = false;
};

}  // namespace volley
