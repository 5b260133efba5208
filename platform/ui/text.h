#pragma once
// A text label: one line of text with a font size, a colour and a horizontal alignment.
//
// Under a canvas it is a widget, drawn inside its object's RectTransform (vertically centred). Under no
// canvas it is a world-space label (a block's number): it joins the scene's render world while enabled
// and is drawn at its object's world position (see render_world.h). On a canvas fontSize is in layout
// units (see widget_painter.h); in the world it scales with the world's size on the screen (see
// widget_layer.cpp).
#include <string>

#include "platform/render/material.h"
#include "platform/render/render_frame.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class RenderWorld;

class Text : public Component {
  public:
    Text() = default;
    Text(const Text& other)
        : Component(other),
          _text(other._text),
          _fontSize(other._fontSize),
          _color(other._color),
          _alignment(other._alignment) {}

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    TextAlign alignment() const { return _alignment; }
    void SetAlignment(TextAlign alignment) { _alignment = alignment; }

    // Whether the label stands in the world (no canvas above it) rather than on a canvas.
    bool IsWorldLabel() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("text", &Text::_text)
            .Field("fontSize", &Text::_fontSize)
            .Field("color", &Text::_color)
            .Field("alignment", &Text::_alignment);
    }

  private:
    friend class WidgetLayer;
    std::string _text;
    float _fontSize = 24.0f;
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlign _alignment = TextAlign::Center;
    int _worldIndex = -1;  // place in the widget layer's label list, -1 when not in it
};

// Alignment fields read "left", "center" or "right".
template <>
struct FieldCodec<TextAlign> {
    static void Read(TextAlign& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(const TextAlign& value);
};

}  // namespace volley
