/*
 * Turns two events, one from the launcher and one from the session, into one-shot sounds while the
 * component is enabled.
 */
#include "game/fx/session_sounds.h"

#include "game/session/game_logic_events.h"
#include "platform/scene/time.h"

namespace volley {

void SessionSounds::OnEnable() {
    if (_launcher != nullptr) {
        _launcher->LaunchedBallEvent.Subscribe(this, &SessionSounds::OnLaunchedBall);
    }
    GameLogicEvents::MovingOnOneCellEvent.Subscribe(this, &SessionSounds::OnMovingOnOneCell);
}

void SessionSounds::OnDisable() {
    if (_launcher != nullptr) {
        _launcher->LaunchedBallEvent.Unsubscribe(this, &SessionSounds::OnLaunchedBall);
    }
    GameLogicEvents::MovingOnOneCellEvent.Unsubscribe(this, &SessionSounds::OnMovingOnOneCell);
}

void SessionSounds::OnLaunchedBall() {
    const double now = Time::unscaledTime();
    // A dropped tick leaves _lastTick alone, so with one played at 10.00, balls at 10.03 and 10.05
    // are silent and one at 10.07 sounds. The negative start value lets the first through.
    if (_launchClip == nullptr || _audioSource == nullptr ||
        (_lastTick >= 0.0 && now - _lastTick < MinTickGap)) {
        return;
    }
    _lastTick = now;
    _audioSource->PlayOneShot(_launchClip, TickVolume);
}

void SessionSounds::OnMovingOnOneCell() {
    if (_advanceClip != nullptr && _audioSource != nullptr) {
        _audioSource->PlayOneShot(_advanceClip, 0.5f);
    }
}

}  // namespace volley
