/*
 * Makes the effects components known by name, so that a scene description can ask for them by
 * string. RegisterFxComponents hands over the reader of the gameEvents section and then enters
 * each component type in the one shared ComponentRegistry. It keeps no state here and creates no
 * component.
 */
#include "game/fx/auto_disabler.h"
#include "game/fx/button_sounds.h"
#include "game/fx/function_timer.h"
#include "game/fx/fx.h"
#include "game/fx/fx_player.h"
#include "game/fx/game_event.h"
#include "game/fx/game_event_listener.h"
#include "game/fx/hover.h"
#include "game/fx/pickup_flash.h"
#include "game/fx/session_sounds.h"
#include "game/fx/speed_badge.h"
#include "game/fx/timer_switch.h"
#include "game/fx/vfx_player.h"
#include "game/register_game_components.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"

namespace volley {

void RegisterFxComponents() {
    RegisterAssetSection("gameEvents", ReadGameEventSection);
    ComponentRegistry& registry = ComponentRegistry::Instance();
    // The string, not the C++ type name, is the key: renaming a class changes nothing for data
    // that uses the string, while changing the string breaks that data.
    registry.Register<FX>("FX");
    registry.Register<SessionSounds>("SessionSounds");
    registry.Register<ButtonSounds>("ButtonSounds");
    registry.Register<VFXPlayer>("VFXPlayer");
    registry.Register<FXPlayer>("FXPlayer");
    registry.Register<AutoDisabler>("AutoDisabler");
    registry.Register<TimerSwitch>("TimerSwitch");
    registry.Register<Hover>("Hover");
    registry.Register<GameEventListener>("GameEventListener");
    registry.Register<GameEventRaiser>("GameEventRaiser");
    registry.Register<SpeedBadge>("SpeedBadge");
    registry.Register<PickupFlash>("PickupFlash");
    // Made by code only, registered so that messages and dumps name them.
    registry.Register<FunctionTimerHook>("FunctionTimerHook");
    registry.Register<FunctionTimerAnchor>("FunctionTimerAnchor");
}

}  // namespace volley
