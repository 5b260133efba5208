#pragma once
// An on/off switch. A click flips it; setting isOn to a different value calls the methods bound to
// `onValueChanged` in the scene description with the new state, in order, then the handlers subscribed
// in code. Setting the state notifies whether or not the toggle is active, as a script's change would.
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/selectable.h"

namespace volley {

class Toggle : public Selectable {
  public:
    Toggle() = default;
    Toggle(const Toggle& other)
        : Selectable(other), _isOn(other._isOn), _onValueChanged(other._onValueChanged) {}

    bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { _isOn = on; }
    // Flips the state; false when the toggle cannot be clicked now.
    bool Click();
    void OnPointerClick() override { Click(); }

    Event<bool> onValueChanged;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Selectable::Reflect(type);
        type.Field("isOn", &Toggle::_isOn).Field("onValueChanged", &Toggle::_onValueChanged);
    }

  private:
    bool _isOn = true;
    std::vector<BoolMethodBinding> _onValueChanged;
};

}  // namespace volley
