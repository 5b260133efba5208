/*
 * Takes frame time off a running countdown and deactivates the object at zero.
 */
#include "game/fx/timer_switch.h"

#include "platform/scene/game_object.h"
#include "platform/scene/time.h"

namespace volley {

void TimerSwitch::StartTimer() {
    _canPlay = true;
    _timeLeft = _countdownTime;
}

void TimerSwitch::EndTimer() {
    gameObject()->SetActive(false);
}

void TimerSwitch::Update() {
    if (!_canPlay) {
        return;
    }
    _timeLeft -= Time::deltaTime();
    if (_timeLeft <= 0.0f) {
        // Cleared before deactivation, so an object activated again waits for another StartTimer.
        _canPlay = false;
        EndTimer();
    }
}

}  // namespace volley
