/*
 * Calls the registration function of each component group in turn.
 */
#include "game/register_game_components.h"

namespace volley {

void RegisterGameComponents() {
    RegisterBoardComponents();
    RegisterSessionComponents();
    RegisterBallComponents();
    RegisterScreenComponents();
    RegisterFxComponents();
}

}  // namespace volley
