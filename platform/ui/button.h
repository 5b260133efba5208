#pragma once
// A push button. A click (the pointer released over the button it was pressed on, or a click by name
// in headless runs) calls the methods bound to `onClick` in the scene description, in order, and then
// the handlers subscribed in code. A button whose object is inactive, that is disabled or that is not
// interactable cannot be clicked.
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/selectable.h"

namespace volley {

class Button : public Selectable {
  public:
    Button() = default;
    Button(const Button& other) : Selectable(other), _onClick(other._onClick) {}

    // Returns false when the button cannot be clicked now.
    bool Click();
    void OnPointerClick() override { Click(); }

    Event<> onClick;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Selectable::Reflect(type);
        type.Field("onClick", &Button::_onClick);
    }

  private:
    std::vector<MethodBinding> _onClick;
};

}  // namespace volley
