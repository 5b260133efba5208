/*
 * Registers a label with the scene's widget layer while it is enabled and has no canvas above it,
 * and converts alignments to and from their JSON names.
 */
#include "platform/ui/text.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widget_layer.h"

namespace volley {

bool Text::IsWorldLabel() const {
    // The walk starts at the label's own object, and a canvas counts even when it is disabled.
    for (const GameObject* object = gameObject(); object != nullptr; object = object->parent()) {
        if (object->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

void Text::OnEnable() {
    if (WidgetLayer* layer = WidgetLayer::Of(scene()); layer != nullptr && IsWorldLabel()) {
        layer->JoinLabel(*this);
    }
}

void Text::OnDisable() {
    // IsWorldLabel is not asked again here: the object may have come under a canvas since it
    // joined, and the layer would then keep its pointer.
    if (WidgetLayer* layer = WidgetLayer::Of(scene())) {
        layer->LeaveLabel(*this);
    }
}

void FieldCodec<TextAlign>::Read(TextAlign& value, const Json& json, ReferenceResolver& /*resolver*/) {
    // Anything but a string becomes an empty name, which matches no branch and ends in the error
    // below with `value` untouched.
    const std::string name = json.is_string() ? json.get<std::string>() : std::string();
    if (name == "left") {
        value = TextAlign::Left;
    } else if (name == "center") {
        value = TextAlign::Center;
    } else if (name == "right") {
        value = TextAlign::Right;
    } else {
        throw FieldError("expected \"left\", \"center\" or \"right\", found " + json.dump());
    }
}

Json FieldCodec<TextAlign>::Write(const TextAlign& value) {
    switch (value) {
        case TextAlign::Left:
            return "left";
        case TextAlign::Right:
            return "right";
        case TextAlign::Center:
            break;
    }
    return "center";
}

}  // namespace volley
