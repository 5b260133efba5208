#pragma once
// Base of every board item: a component on a scene object cloned from a template by a pool. An item
// leaves the field by deactivating its own scene object, which frees it for reuse; code never destroys
// items.
#include "game/board/item_data.h"
#include "game/board/item_type.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Item : public Component {
  public:
    // The item's saved state now: its kind, the world position of its scene object and its health.
    ItemData GetData() const;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("Type", &Item::Type).Field("Health", &Item::Health);
    }

  protected:
    Item() = default;
    Item(const Item&) = default;

    // No code assigns it: each template carries the value of its kind and every clone keeps it.
    ItemType Type = ItemType::Cube;
    // Every kind starts at -1; a template may set another value; blocks get theirs from Init.
    int Health = -1;
};

}  // namespace volley
