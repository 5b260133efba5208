/*
 * Copies live values into a record that later changes to the item do not reach.
 */
#include "game/board/item.h"

#include "platform/scene/game_object.h"

namespace volley {

ItemData Item::GetData() const {
    return ItemData(Type, gameObject()->position(), Health);
}

}  // namespace volley
