#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/register_game_components.h"

namespace volley {

void RegisterBallComponents() {
    ComponentRegistry::Instance().Register<Ball>("Ball");
}

}  // namespace volley
