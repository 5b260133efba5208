#include "game/fx/game_event_listener.h"

#include "platform/core/assert.h"
#include "platform/scene/scene.h"

namespace volley {

void GameEventListener::Validate() const {
    RequireField(_gameEvent != nullptr, "_gameEvent");
}

void GameEventListener::Awake() {
    VOLLEY_ASSERT(_gameEvent != nullptr, Describe() + ": _gameEvent is not set");
    _gameEvent->AddListener(this);
}

void GameEventListener::OnDisable() {
    if (_onDisableRemove) {
        _gameEvent->RemoveListener(this);
    }
}

void GameEventListener::OnDestroy() {
    // Also with _onDisableRemove: a listener that was never enabled was never disabled either, and the
    // asset outlives the scene.
    if (_gameEvent != nullptr) {
        _gameEvent->RemoveListener(this);
    }
}

bool GameEventListener::countingDown() const {
    // The routine ends with its object's deactivation too; a handle of an ended routine is no delay.
    return _countdownJob && scene() != nullptr && scene()->routines().IsRunning(*_countdownJob);
}

void GameEventListener::InvokeEvent() {
    if (_delay == 0.0f) {
        InvokeActions();
        return;
    }
    if (!countingDown()) {
        _countdownJob = StartCoroutine(RunCountdown());
    }
}

Routine GameEventListener::RunCountdown() {
    co_await WaitForSeconds{_delay};
    InvokeActions();
    _countdownJob.reset();
}

void GameEventListener::InvokeActions() {
    for (const MethodBinding& action : _actionList) {
        action.Invoke();
    }
}

void GameEventRaiser::Invoke() {
    VOLLEY_ASSERT(_gameEvent != nullptr, Describe() + ": _gameEvent is not set");
    _gameEvent->Invoke(scene());
}

}  // namespace volley
