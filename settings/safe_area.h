#pragma once
// Fits a screen panel into the display's safe area (the part no notch, rounded corner or system bar
// covers) by setting the anchors of the panel's RectTransform, once, when the component is created.
// A safe area as tall as the screen leaves the panel's anchors as the scene description set them,
// also when it is narrower than the screen. Later changes of orientation or size are not followed.
#include "platform/core/rect.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/rect_transform.h"

namespace volley {

class SafeArea : public Component {
  public:
    void Validate() const override;
    void Awake() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>&) {}

  private:
    void UpdateSafeArea();

    RectTransform* _rectTransform = nullptr;
    Rect _safeArea;
};

}  // namespace volley
