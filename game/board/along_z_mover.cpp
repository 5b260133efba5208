/*
 * Turns each one-cell event into a target one step further on and moves the item there over the
 * following frames. The event handler sets speed and target, and Update runs until arrival, gated
 * by _canMove.
 */
#include "game/board/along_z_mover.h"

#include "game/core/game_logic_events.h"
#include "platform/core/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"

namespace volley {
namespace {
// A squared distance: arrival means within about 0.00001 units.
constexpr float ArrivedSqrDistance = 9.9999994e-11f;
}  // namespace

void AlongZMover::OnEnable() {
    GameLogicEvents::MovingOnOneCellEvent.Subscribe(this, &AlongZMover::OnMovingOnOneCell);
}

void AlongZMover::OnDisable() {
    GameLogicEvents::MovingOnOneCellEvent.Unsubscribe(this, &AlongZMover::OnMovingOnOneCell);
    _canMove = false;
}

void AlongZMover::OnMovingOnOneCell() {
    _speed = Random::Range(2.0f, 7.1f);
    Move();
}

void AlongZMover::Move() {
    // Measured from the present position, so an event arriving mid-step drops the remainder: at z
    // 5.4, heading for 5, the new target is 4.4.
    _targetPosition = gameObject()->position() - Vector3(0.0f, 0.0f, StepLength);
    _canMove = true;
}

void AlongZMover::Update() {
    if (!_canMove) {
        return;
    }
    const Vector3 position =
        math::MoveTowards(gameObject()->position(), _targetPosition, _speed * Time::deltaTime());
    gameObject()->SetPosition(position);
    if (math::SqrMagnitude(position - _targetPosition) < ArrivedSqrDistance) {
        _canMove = false;
        // Tested only on arrival: a step from z 3 ends at 2 and play goes on, one from 2 ends at 1
        // and raises the event.
        if (position.z <= FinishLineZ) {
            GameOverEvent.Raise();
        }
    }
}

}  // namespace volley
