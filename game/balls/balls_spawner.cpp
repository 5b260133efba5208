#include "game/balls/balls_spawner.h"

namespace volley {

// Until balls fly, the launcher places and counts none.
void BallsSpawner::SpawnBall() {}
void BallsSpawner::DespawnBall() {}
void BallsSpawner::StartNewGame() {
    DespawnBall();
    SpawnBall();
}

}  // namespace volley
