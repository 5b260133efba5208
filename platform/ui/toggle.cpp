#include "platform/ui/toggle.h"

namespace volley {

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) {
        return;
    }
    _isOn = on;
    // Copy: a bound method may change the bindings.
    const std::vector<BoolMethodBinding> bindings = _onValueChanged;
    for (const BoolMethodBinding& binding : bindings) {
        binding.Invoke(on);
    }
    onValueChanged.Raise(on);
}

bool Toggle::Click() {
    if (!IsInteractable()) {
        return false;
    }
    PressedEvent.Raise();
    SetIsOn(!_isOn);
    return true;
}

}  // namespace volley
