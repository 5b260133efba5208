#pragma once
// A text label. The desktop front end draws it; headless runs only keep the string.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Text : public Component {
  public:
    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("text", &Text::_text).Field("fontSize", &Text::_fontSize);
    }

  private:
    std::string _text;
    float _fontSize = 24.0f;
};

}  // namespace volley
