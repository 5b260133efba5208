/*
 * Fills the shared component registry with the component types of the settings screen, each under
 * a text name spelled like its class.
 */
#include "settings/register_settings_components.h"

#include "platform/scene/component_registry.h"
#include "settings/more_games_link.h"
#include "settings/safe_area.h"
#include "settings/settings.h"

namespace volley {

void RegisterSettingsComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<Settings>("Settings");
    registry.Register<SafeArea>("SafeArea");
    registry.Register<MoreGamesLink>("MoreGamesLink");
}

}  // namespace volley
