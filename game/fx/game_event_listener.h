#pragma once
// Runs actions bound in the scene description when its event asset is raised: at once when _delay is
// 0, else _delay seconds of scaled game time later. Raising again while a delay runs neither restarts it
// nor queues a second response.
//
// The listener joins its event when it is created, and only then. With _onDisableRemove (the default)
// it leaves when it is first disabled, so it hears the event from its creation until then and not after
// being enabled again; without it, it hears the event for its whole life, also while disabled. Either
// way it leaves when it is destroyed. A delayed response is a routine of this component, so it needs
// the object to be active when the event is raised and ends when the object is deactivated.
#include <optional>
#include <vector>

#include "game/fx/game_event.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class GameEventListener : public Component {
  public:
    GameEventListener() = default;
    // A clone joins the event on its own creation, with no delay of the original's running.
    GameEventListener(const GameEventListener& other)
        : Component(other),
          _gameEvent(other._gameEvent),
          _onDisableRemove(other._onDisableRemove),
          _delay(other._delay),
          _actionList(other._actionList) {}

    // The response to a raise of the event.
    void InvokeEvent();
    bool countingDown() const;

    void Validate() const override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_gameEvent", &GameEventListener::_gameEvent)
            .Field("_onDisableRemove", &GameEventListener::_onDisableRemove)
            .Field("_delay", &GameEventListener::_delay)
            .Field("_actionList", &GameEventListener::_actionList);
    }

  private:
    Routine RunCountdown();
    void InvokeActions();

    GameEvent* _gameEvent = nullptr;
    bool _onDisableRemove = true;
    float _delay = 0.0f;
    std::vector<MethodBinding> _actionList;
    std::optional<Coroutine> _countdownJob;
};

// Raises its event asset: the target of a binding in the scene description (a button's click).
class GameEventRaiser : public Component {
  public:
    void Invoke();

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_gameEvent", &GameEventRaiser::_gameEvent);
        type.Method("Invoke", &GameEventRaiser::Invoke);
    }

  private:
    GameEvent* _gameEvent = nullptr;
};

}  // namespace volley
