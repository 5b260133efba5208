#pragma once
// A push button. A click (from the pointer in the window, or by name in headless runs) calls the
// methods bound to `onClick` in the scene description, in order, and then the handlers subscribed in
// code. A button whose object is inactive or that is disabled cannot be clicked.
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Button : public Component {
  public:
    Button() = default;
    Button(const Button& other)
        : Component(other), _onClick(other._onClick), _interactable(other._interactable) {}

    // Returns false when the button cannot be clicked now.
    bool Click();
    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    Event<> onClick;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("onClick", &Button::_onClick).Field("interactable", &Button::_interactable);
    }

  private:
    std::vector<MethodBinding> _onClick;
    bool _interactable = true;
};

}  // namespace volley
