#pragma once
// Counts what happened during a run, over new games and scene reloads: completed rounds, game overs
// (each time the game-over view appears) and launched volleys.
#include "platform/core/event.h"

namespace volley {

class Engine;
class BallsSpawner;

class RunStats {
  public:
    RunStats();
    ~RunStats();
    RunStats(const RunStats&) = delete;
    RunStats& operator=(const RunStats&) = delete;

    // After every frame.
    void AfterFrame(Engine& engine);
    // Before the scene is unloaded: lets go of the launcher's event.
    void Detach();

    long long roundsCompleted = 0;
    long long gameOvers = 0;
    long long volleys = 0;

  private:
    void OnRoundComplited(int round, int balls);
    void OnShotOffAllBalls();

    SubscriptionToken _roundToken;
    BallsSpawner* _launcher = nullptr;
    int _launcherReloads = -1;
    bool _gameOverShown = false;
};

}  // namespace volley
