#pragma once
// The flash of a collected pickup: where an extra ball was picked up, a light disc in the pickup's
// colour (that of the material named by _material) grows from _startSize to _endSize world units
// across and fades for _seconds of game time. The pickup reports only that it was collected, so the
// flash keeps where the board's pickups were at the end of each frame and flashes those that went
// during the next. The discs are widgets made under this object (a canvas of the scene description, below
// every panel), kept and used again.
#include <string>
#include <utility>
#include <vector>

#include "game/board/items_generator.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class GameObject;
class Item;

class PickupFlash : public Component {
  public:
    void Validate() const override { RequireField(_board != nullptr, "_board"); }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Flashes showing now.
    int showing() const;
    float seconds() const { return _seconds; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_board", &PickupFlash::_board)
            .Field("_material", &PickupFlash::_material)
            .Field("_seconds", &PickupFlash::_seconds)
            .Field("_startSize", &PickupFlash::_startSize)
            .Field("_endSize", &PickupFlash::_endSize);
    }

  private:
    struct Flash {
        Vector3 world{0.0f};
        float age = 0.0f;
        GameObject* disc = nullptr;
    };
    void OnPickedUpBall();
    void Show(Flash& flash);

    ItemsGenerator* _board = nullptr;
    std::string _material = "PickupMaterial";
    float _seconds = 0.35f;
    float _startSize = 0.5f;
    float _endSize = 2.2f;
    std::vector<std::pair<Item*, Vector3>> _pickups;  // on the board at the end of the last frame
    std::vector<Flash> _flashes;
    std::vector<Item*> _items;  // the board's active items, a buffer kept from frame to frame
};

}  // namespace volley
