#pragma once
// A bomb: explodes when a ball passes through its trigger volume, damaging every block within its
// radius, then disappears. Bombs are not damageable, so explosions neither chain nor collect pickups.
#include "game/board/item.h"
#include "platform/core/event.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"

namespace volley {

class Bomb : public Item {
  public:
    // A bomb explodes: its world position. Raised before any block in range is damaged.
    static inline Event<Vector3> BombExplodedEvent;

    void OnTriggerEnter(Collider* other) override;

    int power() const { return _power; }
    float radius() const { return _radius; }
    LayerMask layerMask() const { return _layerMask; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Item::Reflect(type);
        type.Field("_power", &Bomb::_power)
            .Field("_radius", &Bomb::_radius)
            .Field("_layerMask", &Bomb::_layerMask);
    }

  private:
    void Explode();

    int _power = 25;
    float _radius = 1.0f;
    LayerMask _layerMask;
};

}  // namespace volley
