/*
 * Enters the board's component types, and the FinishZone of the balls, into the process-wide
 * registry, each under a string name.
 */
#include "game/balls/finish_zone.h"
#include "game/board/along_z_mover.h"
#include "game/board/barrier.h"
#include "game/board/bomb.h"
#include "game/board/cube.h"
#include "game/board/cylinder.h"
#include "game/board/health_tint.h"
#include "game/board/items_generator.h"
#include "game/board/pickupable_ball.h"
#include "game/board/triangle.h"
#include "game/register_game_components.h"
#include "platform/scene/component_registry.h"

namespace volley {

void RegisterBoardComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    // The name is a separate string, so renaming a class does not change the name it is registered
    // under. A derived class, such as Triangle from Cube, has an entry of its own.
    registry.Register<Cube>("Cube");
    registry.Register<Triangle>("Triangle");
    registry.Register<Cylinder>("Cylinder");
    registry.Register<PickupableBall>("PickupableBall");
    registry.Register<Bomb>("Bomb");
    registry.Register<ItemsGenerator>("ItemsGenerator");
    registry.Register<AlongZMover>("AlongZMover");
    registry.Register<FinishZone>("FinishZone");
    registry.Register<Barrier>("Barrier");
    registry.Register<HealthTint>("HealthTint");
}

}  // namespace volley
