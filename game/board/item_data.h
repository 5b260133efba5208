#pragma once
// The saved state of one board item: its kind, world position and health when the record was made.
// Items make one through their GetData(); the progress record keeps a list of them. The field names are
// the keys in the save file.
#include "game/board/item_type.h"
#include "platform/core/math.h"
#include "save/save_fields.h"

namespace volley {

struct ItemData {
    ItemType Type = ItemType::Cube;
    Vector3 Position{0.0f};
    // Blocks on the field have 1 or more; pickups and bombs carry their template's value.
    int Health = 0;

    // Reading a saved record starts from this and overwrites what the file holds.
    ItemData() = default;
    ItemData(ItemType type, Vector3 position, int health) : Type(type), Position(position), Health(health) {}

    bool operator==(const ItemData&) const = default;

    static constexpr auto SaveFields() {
        return save::Fields(save::Field("Type", &ItemData::Type),
                            save::Field("Position", &ItemData::Position),
                            save::Field("Health", &ItemData::Health));
    }
};

}  // namespace volley
