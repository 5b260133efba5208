#pragma once
// Deactivates its object _disableTime seconds of scaled game time after each enabling. Every enabling
// starts its own timer and none is cancelled: an object enabled, disabled and enabled again goes off
// by the first timer.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class AutoDisabler : public Component {
  public:
    void DisableObject();

    void OnEnable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_disableTime", &AutoDisabler::_disableTime);
        type.Method("DisableObject", &AutoDisabler::DisableObject);
    }

  private:
    float _disableTime = 3.0f;
};

}  // namespace volley
