/*
 * Drives a session through events between the launcher, the line generator and the progress model.
 * The end of firing starts a speed-up countdown; the return of all balls stops it and starts the
 * new-round coroutine, which counts the round, adds a line and readies the launcher. The stored
 * coroutine handles let a later event stop what an earlier one started, and _runNewRoundJob is
 * also the flag that a round change is under way.
 */
#include "game/session/game_logic.h"

#include "game/balls/balls_spawner.h"
#include "game/board/along_z_mover.h"
#include "game/board/items_generator.h"
#include "game/board/pickupable_ball.h"
#include "game/session/game_progress.h"
#include "platform/core/assert.h"
#include "platform/core/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"

namespace volley {

void GameLogic::Validate() const {
    RequireField(_gameProgress != nullptr, "_gameProgress");
    RequireField(_ballsSpawner != nullptr, "_ballsSpawner");
    RequireField(_generator != nullptr, "_generator");
}

void GameLogic::Awake() {
    _ballsSpawner->Init(_gameProgress);
    _gameProgress->Init(_generator);
}

void GameLogic::OnEnable() {
    BallsSpawner::AllBallsRetunedEvent.Subscribe(this, &GameLogic::OnAllBallsRetuned);
    _ballsSpawner->ShotOffAllBallsEvent.Subscribe(this, &GameLogic::OnShotOffAllBalls);
    PickupableBall::PickedUpBallEvent.Subscribe(this, &GameLogic::OnPickedUpBall);
    AlongZMover::GameOverEvent.Subscribe(this, &GameLogic::OnGameOver);
}

void GameLogic::OnDisable() {
    BallsSpawner::AllBallsRetunedEvent.Unsubscribe(this, &GameLogic::OnAllBallsRetuned);
    _ballsSpawner->ShotOffAllBallsEvent.Unsubscribe(this, &GameLogic::OnShotOffAllBalls);
    PickupableBall::PickedUpBallEvent.Unsubscribe(this, &GameLogic::OnPickedUpBall);
    AlongZMover::GameOverEvent.Unsubscribe(this, &GameLogic::OnGameOver);
}

void GameLogic::Start() {
    _ballsSpawner->SpawnBall();
    const bool exists = _gameProgress->TryLoadSave();
    if (!exists) {
        _generator->GenerateLine(_gameProgress->Round());
    }
    // GameProgress::StartNewGame writes its record with IsGameOver set, and only a completed round
    // clears it, so leaving during round 1 begins afresh at the next start.
    if (_gameProgress->IsGameOver()) {
        OnStartNewGame();
    }
}

void GameLogic::OnStartNewGame() {
    // A game over stops the new-round sequence before it adds the round's pickups: those belong to the
    // game that ended, and must not turn up as a free ball at the end of the next game's first round.
    _pickedUpBallsInThisRound = 0;
    _gameProgress->StartNewGame();
    _generator->StartNewGame();
    _ballsSpawner->StartNewGame();
}

void GameLogic::OnShotOffAllBalls() {
    _countdownSpeedUpTimeJob = StartCoroutine(CountdownSpeedUpTimeRoutine());
}

Routine GameLogic::CountdownSpeedUpTimeRoutine() {
    ShowingBackToFinishButtonEvent.Raise();
    co_await WaitForSeconds{_secondsForSpeedUp};
    Time::SetTimeScale(2.0f);
}

void GameLogic::OnPickedUpBall() {
    ++_pickedUpBallsInThisRound;
}

void GameLogic::OnAllBallsRetuned() {
    if (_countdownSpeedUpTimeJob) {
        StopCoroutine(*_countdownSpeedUpTimeJob);
    }
    Time::SetTimeScale(1.0f);
    // A second event during the routine's wait must not start another routine, which would count
    // the round twice.
    if (!_runNewRoundJob) {
        _runNewRoundJob = StartCoroutine(RunNewRoundRoutine());
    }
}

Routine GameLogic::RunNewRoundRoutine() {
    MovingOnOneCellEvent.Raise();
    co_await WaitForSeconds{1.0f};
    _gameProgress->AddRound();
    _gameProgress->AddBalls(_pickedUpBallsInThisRound);
    _pickedUpBallsInThisRound = 0;
    // The line comes before RoundComplitedEvent because GameProgress saves the active items in
    // answer to it. From round 4 with 5 balls and 2 pickups, the record gets round 5 and 7 balls.
    _generator->GenerateLine(_gameProgress->Round());
    RoundComplitedEvent.Raise(_gameProgress->Round(), _gameProgress->BallsCount());
    const int x = Random::Range(1, 7);
    _ballsSpawner->gameObject()->SetPosition(Vector3(static_cast<float>(x), 0.0f, 0.0f));
    _ballsSpawner->SpawnBall();
    _runNewRoundJob.reset();
}

void GameLogic::OnGameOver() {
    // The stopped routine never reaches its own reset, so the handle is cleared here; otherwise
    // OnAllBallsRetuned would refuse to start any later round.
    if (_runNewRoundJob) {
        StopCoroutine(*_runNewRoundJob);
        _runNewRoundJob.reset();
    }
}

}  // namespace volley
