#pragma once
// A control that the pointer can select: buttons, toggles, sliders and plain panels (the touch panel).
// The event system hands it the pointer: a press selects the top-most selectable under the pointer and
// calls OnPointerDown; moves while held call OnPointerDrag; the release calls OnPointerUp and, when it
// happens over the same control, OnPointerClick. A control that is not interactable, disabled or on an
// inactive object takes no part. The hit area is the RectTransform on the same object.
//
// PressedEvent is raised, class-wide, each time a button or a toggle takes a click (by the pointer, a
// key or a click by name), before the click's own bindings run, for the interface's feedback sounds.
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Selectable : public Component {
  public:
    Selectable() = default;
    Selectable(const Selectable& other) : Component(other), _interactable(other._interactable) {}

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Interactable, enabled and on an object active in the hierarchy.
    bool IsInteractable() const { return isActiveAndEnabled() && _interactable; }

    // Leaves the event system's selection and presses. Overrides must call this.
    void OnDestroy() override;

    virtual void OnPointerDown(const Vector2& /*position*/) {}
    virtual void OnPointerDrag(const Vector2& /*position*/) {}
    virtual void OnPointerUp(const Vector2& /*position*/) {}
    virtual void OnPointerClick() {}

    static inline Event<> PressedEvent;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("interactable", &Selectable::_interactable);
    }

  private:
    bool _interactable = true;
};

}  // namespace volley
