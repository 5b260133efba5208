#pragma once
// Plays a volley on a field snapshot, ball by ball in time order, by the balls' own bounce rule: every
// ball leaves the launch point along the aim one launch interval after the other, runs from collision
// point to collision point at its speed, reflects where the cast says it touches (damaging the block it
// touches), sets off the pickups and bombs its path passes through, and ends when it enters the finish
// zone or the time is up. A block destroyed while a ball is on its way is gone when the ball arrives,
// so the ball carries on, as in the game.
//
// The game moves balls frame by frame and re-casts at physics steps, so a bounce there costs a little
// standing time that a path alone does not show; the simulation adds a fixed pause per bounce for it.
// Its answers are a prediction: the first bounces match the game, later ones drift apart.
//
// Its work is bounded by counts, never by the clock, so that a plan stays the same for a seed: a volley
// plays at most MaxBalls balls (the first to leave; a save may hold billions) and MaxSteps steps, and
// the outcome tells when either bound cut it short.
#include <vector>

#include "app/planner/field_snapshot.h"

namespace volley {

struct VolleyOutcome {
    std::vector<int> health;        // each block's health afterwards (0: destroyed)
    std::vector<bool> setOff;       // each pickup and bomb: collected or exploded
    std::vector<double> clearedAt;  // when each block was destroyed or each trigger set off (-1: never)
    long long damage = 0;           // health taken off blocks
    int destroyed = 0;
    int pickups = 0;
    int bombs = 0;
    int returned = 0;             // balls back in the finish zone within the time
    double lastEventTime = 0.0;   // the last damage or trigger, seconds after the first launch
    double lastReturnTime = 0.0;  // the last return, or the time limit when a ball was still out
    long long casts = 0;
    int ballsPlayed = 0;       // balls launched within the time and the ball bound
    bool ballsCapped = false;  // the volley had balls beyond MaxBalls that would have left in time
    bool stepsCapped = false;  // the volley ended at MaxSteps, with balls still out
};

class VolleySimulation {
  public:
    // Seconds a bounce stands still in the game (about the two physics steps of a bounce).
    static constexpr double BouncePause = 0.03;
    // Far above a volley of the game's own making (the time limit of a plan lets some fifty balls leave
    // at the usual launch interval, each taking some tens of steps).
    static constexpr int MaxBalls = 256;
    static constexpr long long MaxSteps = 250000;

    explicit VolleySimulation(FieldSnapshot& snapshot);
    ~VolleySimulation();

    // The whole volley along `direction`, up to `timeLimit` seconds after the first launch.
    const VolleyOutcome& Play(const Vector3& direction, double timeLimit);

  private:
    struct Ball {
        Vector3 position{0.0f};
        Vector3 direction{0.0f};
        Vector3 collisionPoint{0.0f};
        double time = 0.0;  // when the ball stands at `position`
        std::size_t lastContact = 0;
    };

    void Reset();
    void Launch(Ball& ball, const Vector3& aim, double time);
    // The ball stands at its collision point: bounce (if touching) and set out on the next segment.
    // False when the ball's flight is over.
    bool Arrive(Ball& ball);
    // The ball runs from where it stands to its collision point; false when it returned on the way.
    bool Travel(Ball& ball);
    void Damage(std::size_t block, int amount, double time);
    void SetOff(std::size_t trigger, double time);
    double ArrivalTime(const Ball& ball) const;
    // The balls' cast (bounce_rule.h) against the snapshot's obstacles.
    bool SphereCast(const Vector3& origin, const Vector3& along, CastHit& hit);

    FieldSnapshot& _snapshot;
    VolleyOutcome _outcome;
    std::vector<ColliderHandle> _disabled;
    std::vector<ColliderHandle> _overlaps;
    double _timeLimit = 0.0;
};

}  // namespace volley
