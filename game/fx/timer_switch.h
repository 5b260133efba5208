#pragma once
// A countdown that something starts (a bound handler calls StartTimer): after _countdownTime seconds
// of scaled game time, counted frame by frame, EndTimer deactivates the object. Starting again while
// it runs starts over.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class TimerSwitch : public Component {
  public:
    void StartTimer();
    void EndTimer();

    bool canPlay() const { return _canPlay; }
    float timeLeft() const { return _timeLeft; }

    void Update() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_countdownTime", &TimerSwitch::_countdownTime);
        type.Method("StartTimer", &TimerSwitch::StartTimer).Method("EndTimer", &TimerSwitch::EndTimer);
    }

  private:
    float _countdownTime = 1.0f;
    bool _canPlay = false;
    float _timeLeft = 0.0f;
};

}  // namespace volley
