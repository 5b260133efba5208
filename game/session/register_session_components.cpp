/*
 * Enters the session controller and the progress model in the shared component registry, under
 * their class names as text.
 */
#include "game/balls/balls_spawner.h"
#include "game/board/items_generator.h"
#include "game/register_game_components.h"
#include "game/session/game_logic.h"
#include "game/session/game_progress.h"

namespace volley {

void RegisterSessionComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<GameLogic>("GameLogic");
    registry.Register<GameProgress>("GameProgress");
}

}  // namespace volley
