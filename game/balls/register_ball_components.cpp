/*
 * Enters six ball component types in the shared component registry, each under a string equal to
 * its class name.
 */
#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/balls/launch_counter.h"
#include "game/balls/raycast_mover.h"
#include "game/balls/touch_input.h"
#include "game/balls/trajectory_renderer.h"
#include "game/register_game_components.h"
#include "platform/scene/component_registry.h"

namespace volley {

void RegisterBallComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    // The names are plain strings, so renaming a class leaves its registered name as it was until
    // the string is edited too.
    registry.Register<Ball>("Ball");
    registry.Register<RaycastMover>("RaycastMover");
    registry.Register<TouchInput>("TouchInput");
    registry.Register<TrajectoryRenderer>("TrajectoryRenderer");
    registry.Register<BallsSpawner>("BallsSpawner");
    registry.Register<LaunchCounter>("LaunchCounter");
}

}  // namespace volley
