#pragma once
// The ball launcher: keeps one ball waiting at the launch point, turns touch movement into an aim
// direction, launches a volley on release and counts the balls back.
#include <optional>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class GameProgress;

class BallsSpawner : public Component {
  public:
    BallsSpawner() = default;
    BallsSpawner(const BallsSpawner& other) : Component(other) {}

    // When a ball returns, no volley is being launched, and every ball of the volley is back.
    static inline Event<> AllBallsRetunedEvent;
    // Once per volley, right after its last ball was launched.
    Event<> ShotOffAllBallsEvent;

    void Init(GameProgress* gameProgress) { _gameProgress = gameProgress; }
    void SpawnBall();
    void DespawnBall();
    void StartNewGame();

    template <class Self>
    static void Reflect(TypeBuilder<Self>&) {}

  private:
    GameProgress* _gameProgress = nullptr;
};

}  // namespace volley
