/*
 * Enters the session's views, summary, screen manager and pause panel in the shared component
 * registry, each under a string equal to its class name; renaming a class does not change that
 * string by itself.
 */
#include "game/register_game_components.h"
#include "game/session/game_over_summary.h"
#include "game/session/pause_panel.h"
#include "game/session/ui_manager.h"
#include "game/session/ui_viewer_game.h"
#include "game/session/ui_viewer_game_over.h"
#include "platform/scene/component_registry.h"

namespace volley {

void RegisterScreenComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<UIViewerGame>("UIViewerGame");
    registry.Register<UIViewerGameOver>("UIViewerGameOver");
    registry.Register<GameOverSummary>("GameOverSummary");
    registry.Register<UIManager>("UIManager");
    registry.Register<PausePanel>("PausePanel");
}

}  // namespace volley
