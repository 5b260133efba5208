#include "game/register_game_components.h"

namespace volley {

void RegisterSessionComponents() {}

}  // namespace volley
