#pragma once
// The spine of a game session: wires the progress model, the launcher and the line generator together
// when created, resumes or starts a game at start-up, speeds the game up when a volley takes long, and
// runs the new-round sequence when every ball is back; a row reaching the finish line stops it.
#include <optional>

#include "game/core/game_logic_events.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class GameProgress;
class BallsSpawner;
class ItemsGenerator;

class GameLogic : public Component, public GameLogicEvents {
  public:
    GameLogic() = default;
    GameLogic(const GameLogic& other)
        : Component(other),
          _gameProgress(other._gameProgress),
          _ballsSpawner(other._ballsSpawner),
          _generator(other._generator) {}

    void OnStartNewGame();

    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    bool IsRunningNewRound() const { return _runNewRoundJob.has_value(); }
    int pickedUpBallsInThisRound() const { return _pickedUpBallsInThisRound; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_gameProgress", &GameLogic::_gameProgress)
            .Field("_ballsSpawner", &GameLogic::_ballsSpawner)
            .Field("_generator", &GameLogic::_generator)
            .Method("OnStartNewGame", &GameLogic::OnStartNewGame);
    }

  private:
    void OnAllBallsRetuned();
    void OnShotOffAllBalls();
    void OnPickedUpBall();
    void OnGameOver();
    Routine RunNewRoundRoutine();
    Routine CountdownSpeedUpTimeRoutine();

    GameProgress* _gameProgress = nullptr;
    BallsSpawner* _ballsSpawner = nullptr;
    ItemsGenerator* _generator = nullptr;
    std::optional<Coroutine> _runNewRoundJob;
    std::optional<Coroutine> _countdownSpeedUpTimeJob;
    int _pickedUpBallsInThisRound = 0;
    static constexpr float _secondsForSpeedUp = 3.0f;
};

}  // namespace volley
