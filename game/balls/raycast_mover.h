#pragma once
// Moves a ball without physics velocities: it knows the point where it will next touch an obstacle
// (found by a sphere cast), runs there at a constant speed in scaled time every frame, re-casts at
// every physics step once it is within about 0.707 units of that point, and reflects its direction when
// the cast says it is touching. Only obstacles on physics layer 10 stop and reflect a ball.
//
// A bounce therefore takes: arrive at the point (0.005 short of contact), one physics step that finds
// the obstacle within 0.01 and reflects, the next step that casts along the new direction. Because the
// re-cast repeats while the ball is close, an obstacle that vanished on the way is noticed and the ball
// carries on to whatever lies beyond. Disabling (the ball's object deactivated) stops the motion; the
// point and the direction are kept until the next Shoot.
//
// The scene's BallFlight moves and checks every ball in flight, in one pass per frame (PositionAfter)
// and one per physics step (NearCollisionPoint, then CheckCollision for the balls near); a mover is in
// it from Shoot until it is disabled.
#include <cstdint>

#include "game/balls/bounce_rule.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"

namespace volley {

class BallFlight;

// Aligned to a cache line, with what every frame's move and every step's check read (the point, the
// speed) in the line of the component's own fields; the direction is read only by casts.
class alignas(64) RaycastMover : public Component {
  public:
    // The numbers of the rule (bounce_rule.h), under the names tests and the preview know.
    static constexpr float CastRadius = BounceRule::CastRadius;
    static constexpr float CastDistance = BounceRule::CastDistance;
    static constexpr float Gap = BounceRule::Gap;
    static constexpr float TouchingDistance = BounceRule::TouchingDistance;
    static constexpr float RecastSqrDistance = BounceRule::RecastSqrDistance;
    static constexpr LayerMask ObstacleMask = BounceRule::ObstacleMask;

    // Stores (direction.x, 0, direction.z) as the travel direction, casts along the direction as given
    // and starts moving.
    void Shoot(const Vector3& direction);
    // One sphere cast from the ball along `direction`; a hit renews the collision point, and a hit at
    // touching distance reflects the travel direction (y cleared, not normalised). A miss changes nothing.
    // Taken by value: the physics step passes the travel direction itself.
    void CheckCollision(Vector3 direction);

    bool canMove() const { return _canMove; }
    const Vector3& moveDirection() const { return _moveDirection; }
    const Vector3& collisionPoint() const { return _collisionPoint; }
    int speed() const { return _speed; }

    // Where the frame's move takes the ball: towards the collision point by at most `distance`, without
    // passing it.
    Vector3 PositionAfter(float distance) const {
        return math::MoveTowards(gameObject()->position(), _collisionPoint, distance);
    }
    // The step's check: near its collision point, the ball re-casts along its travel direction.
    bool NearCollisionPoint() const {
        return BounceRule::NeedsRecast(gameObject()->position(), _collisionPoint);
    }

    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_speed", &RaycastMover::_speed);
    }

  private:
    friend class BallFlight;
    // The mover's place in its scene's BallFlight (none: nullptr). A copy (a clone) has no place of its
    // own yet.
    struct FlightSlot {
        BallFlight* flight = nullptr;
        std::uint32_t index = 0;
        FlightSlot() = default;
        FlightSlot(const FlightSlot& /*other*/) {}
        FlightSlot& operator=(const FlightSlot& /*other*/) { return *this; }
    };

    void JoinFlight();
    void LeaveFlight();

    Vector3 _collisionPoint{0.0f};
    bool _canMove = false;
    int _speed = 20;
    Vector3 _moveDirection{0.0f};
    FlightSlot _flightSlot;
};

}  // namespace volley
