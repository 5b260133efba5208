#pragma once
// A ball: deals damage to what it touches, notices the finish zone and reports its return. Its motion
// is the RaycastMover on the same object, looked up when the ball is created.
//
// While enabled (waiting at the launch point or in flight) a ball listens to
// UIViewerGame::ReturningToFinishEvent (game/core/session_events.h): the back-to-finish button returns every
// active ball at once. Returning deactivates the ball's object (which stops the mover, ends the subscription
// and frees the ball for its pool) and then raises BallReturnedEvent.
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class RaycastMover;

class Ball : public Component {
  public:
    // Raised by a ball each time it returns, after its object was deactivated.
    static inline Event<> BallReturnedEvent;

    void Shoot(const Vector3& direction);
    // Deactivates the ball, then raises BallReturnedEvent. A ball that is no longer active (one that an
    // earlier handler of the same raise returned already) does not return a second time.
    void ReturningToFinish();

    int power() const { return _power; }
    RaycastMover* mover() const { return _mover; }

    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Damage to a damageable item the ball touches; the bounce itself is the mover's.
    void OnCollisionEnter(const Collision& collision) override;
    // The finish zone's trigger volume returns the ball.
    void OnTriggerEnter(Collider* other) override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_power", &Ball::_power);
    }

  private:
    int _power = 1;
    RaycastMover* _mover = nullptr;
};

}  // namespace volley
