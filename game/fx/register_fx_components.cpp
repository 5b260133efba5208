#include "game/register_game_components.h"

namespace volley {

void RegisterFxComponents() {}

}  // namespace volley
