#pragma once
// Moves its item one cell (1 unit) towards -z on every GameLogic::MovingOnOneCellEvent, at a speed drawn
// anew for each step (2.0 to 7.1 units per scaled second). When a step ends at z <= 1.0 the item has
// reached the finish line and the mover raises GameOverEvent: once per mover, so a row that crosses
// together raises it once per item. Disabling stops a step where it is; a reused mover stays at rest
// until the next event.
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class AlongZMover : public Component {
  public:
    // Raised from the frame update of a mover whose step ended at the finish line.
    static inline Event<> GameOverEvent;
    // Where an item's step may end without ending the game is beyond this depth; each step is this long.
    static constexpr float FinishLineZ = 1.0f;
    static constexpr float StepLength = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_speed", &AlongZMover::_speed).Field("_canMove", &AlongZMover::_canMove);
    }

  private:
    void OnMovingOnOneCell();
    void Move();

    float _speed = 5.0f;
    bool _canMove = false;
    Vector3 _targetPosition{0.0f};
};

}  // namespace volley
