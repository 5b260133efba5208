#include "platform/ui/button.h"

namespace volley {

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    PressedEvent.Raise();  // first: a binding may reload the scene
    // Copy: a bound method may reload the scene or change the bindings.
    const std::vector<MethodBinding> bindings = _onClick;
    for (const MethodBinding& binding : bindings) {
        binding.Invoke();
    }
    onClick.Raise();
    return true;
}

}  // namespace volley
