#include "game/fx/auto_disabler.h"

#include "game/fx/function_timer.h"
#include "platform/scene/game_object.h"

namespace volley {

void AutoDisabler::OnEnable() {
    // The timer cannot outlive this component: both belong to the scene, whose unloading forgets the
    // timers before any component is gone.
    FunctionTimer::Create(
        *scene(), [this] { DisableObject(); }, _disableTime, std::nullopt, false);
}

void AutoDisabler::DisableObject() {
    gameObject()->SetActive(false);
}

}  // namespace volley
