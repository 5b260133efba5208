#pragma once
// The look of a widget: a filled rectangle of its RectTransform in a colour, with corners rounded by
// cornerRadius pixels (of a 960-pixel-high screen, scaled like text). On a control it is the control's
// face: a button is drawn darker while pressed and faded while not interactable; a slider draws its
// track in this colour, its fill in fillColor and its handle in handleColor; a toggle its box in this
// colour and its check mark in fillColor while on.
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Graphic : public Component {
  public:
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    const Color& fillColor() const { return _fillColor; }
    const Color& handleColor() const { return _handleColor; }
    float cornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("color", &Graphic::_color)
            .Field("fillColor", &Graphic::_fillColor)
            .Field("handleColor", &Graphic::_handleColor)
            .Field("cornerRadius", &Graphic::_cornerRadius);
    }

  private:
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    Color _fillColor{0.3f, 0.7f, 1.0f, 1.0f};
    Color _handleColor{1.0f, 1.0f, 1.0f, 1.0f};
    float _cornerRadius = 0.0f;
};

}  // namespace volley
