#pragma once
// A ball: deals damage to what it touches, notices the finish zone and reports its return.
// (Its behaviour is completed with the ball motion; board items only test for its presence.)
#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Ball : public Component {
  public:
    static inline Event<> BallReturnedEvent;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_power", &Ball::_power);
    }

  private:
    int _power = 1;
};

}  // namespace volley
