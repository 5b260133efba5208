#pragma once
// The hit pulse of a block's view: its local scale shrinks from 1.0 to 0.8 in 0.1 s and grows back in
// the next 0.1 s (scaled time). A plain object owned by the block.
#include "platform/tween/tween.h"

namespace volley {

class GameObject;

class Scaler {
  public:
    Scaler() = default;
    explicit Scaler(GameObject* target) : _target(target) {}

    // Starts a pulse; a pulse still running starts again from its beginning.
    void Scale();
    // Kills the pulse without completing it and puts the scale back at (1, 1, 1).
    void Reset();

  private:
    TweenHandle _scaleTween;
    GameObject* _target = nullptr;
};

}  // namespace volley
