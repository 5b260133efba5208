#pragma once
// The ball launcher: keeps one ball waiting at the launch point, turns touch movement into an aim
// direction, launches a volley on release and counts the balls back. Its object is the launch point and
// the container of every ball of its pool.
//
// States: aiming (a ball waits, no volley is being launched), launching (_shootJob set: touch movement
// is ignored and a release only clears the preview; returns are counted but raise nothing), in flight
// (no waiting ball, no routine). The return that brings the count back to the ball count, outside a
// launch, raises AllBallsRetunedEvent; the session then moves the launcher and calls SpawnBall.
//
// While enabled it listens to TouchInput's moving and ended events (the index is ignored) and to
// Ball::BallReturnedEvent. A release before any aim direction exists launches nothing: the waiting ball
// stays and only the preview is cleared. A waiting ball that returned (a click of the back-to-finish
// button while it waits) is counted like any return and no longer counts as waiting.
#include <memory>
#include <optional>

#include "game/balls/ball.h"
#include "game/pool/pool_mono.h"
#include "platform/core/event.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Camera;
class GameProgress;
class TrajectoryRenderer;

class BallsSpawner : public Component {
  public:
    static constexpr float AimRayDistance = 100.0f;
    static constexpr float MinAimDepth = 0.05f;
    static constexpr float MaxAimDepth = 25.0f;

    BallsSpawner() = default;
    // Clones copy the designer-set fields; the pool and the state belong to one launcher.
    BallsSpawner(const BallsSpawner& other)
        : Component(other),
          _ballTemplate(other._ballTemplate),
          _poolSize(other._poolSize),
          _trajectoryRenderer(other._trajectoryRenderer),
          _touchLayerMask(other._touchLayerMask),
          _deltaTimeSpawn(other._deltaTimeSpawn) {}

    // When a ball returns, no volley is being launched, and every ball of the volley is back.
    static inline Event<> AllBallsRetunedEvent;
    // Once per volley, right after its last ball was launched.
    Event<> ShotOffAllBallsEvent;
    // Right after each ball of a volley was launched (for sounds; the game itself does not listen).
    Event<> LaunchedBallEvent;

    void Init(GameProgress* gameProgress) { _gameProgress = gameProgress; }
    // A ball from the pool, placed at the launcher's world position and activated, becomes the waiting
    // ball.
    void SpawnBall();
    // Deactivates the waiting ball, if any (which frees it for the pool).
    void DespawnBall();
    void StartNewGame();
    // Aims from the waiting ball at the touch surface under the screen point and redraws the preview.
    // A ray that misses the touch surface keeps the previous direction.
    void SetDirection(const Vector2& touchPosition);
    // The aim direction that a touch at this screen position gives the waiting ball (what SetDirection
    // stores); false, leaving `direction` alone, when no ball waits or the aim ray misses the touch surface.
    bool AimDirection(const Vector2& touchPosition, Vector3& direction);
    // Launches one volley: the waiting ball at once, then a fresh one every _deltaTimeSpawn seconds of
    // scaled time until the ball count is reached; then ShotOffAllBallsEvent.
    Routine Shooting();

    Ball* currentBall() const { return _currentBall; }
    const Vector3& shootDirection() const { return _shootDirection; }
    bool IsShooting() const { return _shootJob.has_value(); }
    int ballCountCurrent() const { return _ballCountCurrent; }
    // The size of a volley: the progress model's ball count.
    int BallsCount() const;
    // While a volley is being launched, the balls of it that have not left yet; 0 otherwise.
    int ballsToLaunch() const { return _ballsToLaunch; }
    float deltaTimeSpawn() const { return _deltaTimeSpawn; }
    PoolMono<Ball>* pool() const { return _pool.get(); }

    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_ballTemplate", &BallsSpawner::_ballTemplate)
            .Field("_poolSize", &BallsSpawner::_poolSize)
            .Field("_trajectoryRenderer", &BallsSpawner::_trajectoryRenderer)
            .Field("_touchLayerMask", &BallsSpawner::_touchLayerMask)
            .Field("_deltaTimeSpawn", &BallsSpawner::_deltaTimeSpawn)
            .Method("StartNewGame", &BallsSpawner::StartNewGame);
    }

  private:
    void OnInputMoving(Vector2 position, int index);
    void OnInputEnded(Vector2 position, int index);
    void OnBallReturned();
    Camera& MainCamera();
    // A waiting ball that returned (the back-to-finish button answers it too) no longer waits.
    bool HasWaitingBall();

    Ball* _ballTemplate = nullptr;
    int _poolSize = 30;
    TrajectoryRenderer* _trajectoryRenderer = nullptr;
    LayerMask _touchLayerMask;
    float _deltaTimeSpawn = 0.3f;
    Camera* _camera = nullptr;
    std::unique_ptr<PoolMono<Ball>> _pool;
    Ball* _currentBall = nullptr;
    Vector3 _shootDirection{0.0f};
    std::optional<Coroutine> _shootJob;
    int _ballCountCurrent = 0;
    int _ballsToLaunch = 0;
    GameProgress* _gameProgress = nullptr;
};

}  // namespace volley
