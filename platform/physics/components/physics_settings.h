#pragma once
// The scene's layer collision matrix: pairs of layers whose colliders never report contacts or triggers
// with each other (balls on their own layer need not test each other). Applied when created.
#include <array>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class PhysicsSettings : public Component {
  public:
    void Validate() const override;
    void Awake() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_ignoreLayerCollisions", &PhysicsSettings::_ignoreLayerCollisions);
    }

  private:
    std::vector<std::array<int, 2>> _ignoreLayerCollisions;
};

}  // namespace volley
