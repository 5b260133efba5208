/*
 * Aims and launches volleys of pooled balls and counts them back. Touch movement runs through
 * AimDirection into _shootDirection and the preview; a release starts Shooting, which sends the
 * balls off one by one. _shootJob marks a launch in progress and blocks new aiming and shooting,
 * while _ballCountCurrent falls with each launch and rises with each return. Awake must have made
 * the pool before a ball is spawned, and Init must have given the progress model before the count
 * is read.
 */
#include "game/balls/balls_spawner.h"

#include "game/balls/ball.h"
#include "game/balls/touch_input.h"
#include "game/balls/trajectory_renderer.h"
#include "game/session/game_progress.h"
#include "platform/core/assert.h"
#include "platform/physics/components/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_fault.h"

namespace volley {

void BallsSpawner::Validate() const {
    RequireField(_ballTemplate != nullptr, "_ballTemplate");
    RequireField(_trajectoryRenderer != nullptr, "_trajectoryRenderer");
    // The pool's balls are made up front at start: a huge pool would spend the memory at once.
    constexpr int PoolSizeAtMost = 100000;
    // Zero is accepted: it only means that no balls are made up front.
    if (_poolSize < 0 || _poolSize > PoolSizeAtMost) {
        throw ComponentFault("_poolSize", "is " + std::to_string(_poolSize) + "; a pool holds 0 to " +
                                              std::to_string(PoolSizeAtMost) + " balls");
    }
}

void BallsSpawner::Awake() {
    // A camera later in the scene description is not enabled yet; MainCamera() looks again on first use.
    _camera = Camera::main();
    _pool = std::make_unique<PoolMono<Ball>>(_ballTemplate, _poolSize, gameObject());
}

void BallsSpawner::OnEnable() {
    TouchInput::InputMovingEvent.Subscribe(this, &BallsSpawner::OnInputMoving);
    TouchInput::InputEndedEvent.Subscribe(this, &BallsSpawner::OnInputEnded);
    Ball::BallReturnedEvent.Subscribe(this, &BallsSpawner::OnBallReturned);
}

void BallsSpawner::OnDisable() {
    TouchInput::InputMovingEvent.Unsubscribe(this, &BallsSpawner::OnInputMoving);
    TouchInput::InputEndedEvent.Unsubscribe(this, &BallsSpawner::OnInputEnded);
    Ball::BallReturnedEvent.Unsubscribe(this, &BallsSpawner::OnBallReturned);
}

int BallsSpawner::BallsCount() const {
    VOLLEY_ASSERT(_gameProgress != nullptr, Describe() + " was not given the progress model (Init)");
    return _gameProgress->BallsCount();
}

Camera& BallsSpawner::MainCamera() {
    if (_camera == nullptr) {
        _camera = Camera::main();
    }
    VOLLEY_ASSERT(_camera != nullptr, Describe() + " finds no main camera");
    return *_camera;
}

bool BallsSpawner::HasWaitingBall() {
    // The back-to-finish button returns the waiting ball too; it is then back in the pool.
    if (_currentBall != nullptr && !_currentBall->gameObject()->activeSelf()) {
        _currentBall = nullptr;
    }
    return _currentBall != nullptr;
}

void BallsSpawner::SpawnBall() {
    _currentBall = _pool->Spawn(gameObject()->position(), true);
}

void BallsSpawner::DespawnBall() {
    if (_currentBall == nullptr) {
        return;
    }
    // This path raises no BallReturnedEvent, so a despawned ball is not counted as a return.
    _currentBall->gameObject()->SetActive(false);
    _currentBall = nullptr;
}

void BallsSpawner::StartNewGame() {
    // SpawnBall overwrites _currentBall without looking at it, so the old waiting ball has to go
    // first or it would stay active at the launch point with nothing pointing to it.
    DespawnBall();
    SpawnBall();
}

bool BallsSpawner::AimDirection(const Vector2& touchPosition, Vector3& direction) {
    if (!HasWaitingBall()) {
        return false;
    }
    const Ray ray = MainCamera().ScreenPointToRay(touchPosition);
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, AimRayDistance, _touchLayerMask)) {
        return false;
    }
    const Vector3 ballPosition = _currentBall->gameObject()->position();
    // The target lies at height zero whatever the height of the hit, and its depth is held to the
    // aim range: a hit at z = -3 aims at z = 0.05, one at z = 40 at z = 25.
    const Vector3 target(hit.point.x, 0.0f, math::Clamp(hit.point.z, MinAimDepth, MaxAimDepth));
    direction = math::Normalized(target - ballPosition);
    return true;
}

void BallsSpawner::SetDirection(const Vector2& touchPosition) {
    // The member can be passed directly because AimDirection writes it only on success.
    if (!AimDirection(touchPosition, _shootDirection)) {
        return;
    }
    _trajectoryRenderer->DrawTrajectory(_currentBall->gameObject()->position(), _shootDirection);
}

void BallsSpawner::OnInputMoving(Vector2 position, int /*index*/) {
    if (!HasWaitingBall() || _shootJob.has_value()) {
        return;
    }
    SetDirection(position);
}

void BallsSpawner::OnInputEnded(Vector2 /*position*/, int /*index*/) {
    _trajectoryRenderer->ClearPoints();
    if (!HasWaitingBall() || _shootJob.has_value()) {
        return;
    }
    // Nothing was aimed yet in this scene: a zero direction gives the balls no path.
    if (_shootDirection == Vector3(0.0f)) {
        return;
    }
    _shootJob = StartCoroutine(Shooting());
    _currentBall = nullptr;
}

Routine BallsSpawner::Shooting() {
    const float pause = _deltaTimeSpawn;
    // The count starts full and loses one per launch. With 3 balls it reads 2, 1, 0 if none
    // returns meanwhile, and three returns bring it back to 3, which OnBallReturned takes as the
    // end of the volley.
    _ballCountCurrent = BallsCount();
    _ballsToLaunch = BallsCount();
    int i = 1;
    while (i <= BallsCount()) {
        --_ballCountCurrent;
        if (_currentBall != nullptr) {
            _currentBall->Shoot(_shootDirection);
        }
        _currentBall = nullptr;
        // Set before the event, so that its handlers read the balls still to go: 2, 1, then 0 for
        // a volley of 3.
        _ballsToLaunch = BallsCount() - i;
        LaunchedBallEvent.Raise();
        if (i < BallsCount()) {
            co_await WaitForSeconds{pause};
            SpawnBall();
            ++i;
        } else {
            break;  // the last ball is off; counting on would overflow a count at the largest int
        }
    }
    // The routine is still marked as running here, so handlers of this event see IsShooting() as
    // true.
    ShotOffAllBallsEvent.Raise();
    _shootJob.reset();
}

void BallsSpawner::OnBallReturned() {
    ++_ballCountCurrent;
    // Early balls can come back while later ones still wait to leave, so during a launch a return
    // is only counted. The comparison is "less than" rather than "not equal", so a count above the
    // volley size also passes.
    if (_shootJob.has_value() || _ballCountCurrent < BallsCount()) {
        return;
    }
    AllBallsRetunedEvent.Raise();
}

}  // namespace volley
