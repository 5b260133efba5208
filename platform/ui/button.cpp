#include "platform/ui/button.h"

namespace volley {

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    // Copy: a bound method may reload the scene or change the bindings.
    const std::vector<MethodBinding> bindings = _onClick;
    for (const MethodBinding& binding : bindings) {
        binding.Invoke();
    }
    onClick.Raise();
    return true;
}

}  // namespace volley
