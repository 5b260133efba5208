#pragma once
// The kinds of board items. The values and names are stored in save files: do not renumber or rename.
#include <array>
#include <cstdint>
#include <string_view>

#include "save/save_fields.h"

namespace volley {

enum class ItemType : std::int32_t {
    Cube = 0,            // numbered block
    Triangle = 1,        // triangular numbered block, turned at random
    Cylinder = 2,        // cylindrical numbered block
    PickupableBall = 3,  // extra-ball pickup
    Bomb = 4,
};

constexpr auto SaveEnumNames(ItemType) {
    using N = save::EnumName<ItemType>;
    return std::array{N{ItemType::Cube, "Cube"}, N{ItemType::Triangle, "Triangle"},
                      N{ItemType::Cylinder, "Cylinder"}, N{ItemType::PickupableBall, "PickupableBall"},
                      N{ItemType::Bomb, "Bomb"}};
}

// The kind's name as saved; "" for a value that is none of the kinds.
constexpr std::string_view ItemTypeName(ItemType type) {
    for (const auto& entry : SaveEnumNames(type)) {
        if (entry.value == type) {
            return entry.name;
        }
    }
    return {};
}

}  // namespace volley
