#include "platform/ui/rect_transform.h"

#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/ui/adaptive_rect.h"
#include "platform/ui/canvas.h"

namespace volley {
namespace {

Rect ScreenBounds() {
    return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace

Rect RectTransform::ParentRect() const {
    for (GameObject* object = gameObject()->parent(); object != nullptr; object = object->parent()) {
        if (object->GetComponent<Canvas>() != nullptr) {
            return ScreenBounds();
        }
        if (const auto* parent = object->GetComponent<RectTransform>()) {
            return parent->ScreenRect();
        }
    }
    return ScreenBounds();
}

Rect RectTransform::ScreenRect() const {
    if (gameObject()->GetComponent<Canvas>() != nullptr) {
        return ScreenBounds();
    }
    const Rect parent = ParentRect();
    if (const auto* adaptive = gameObject()->GetComponent<AdaptiveRect>();
        adaptive != nullptr && adaptive->enabled()) {
        return adaptive->Place(parent);
    }
    const float left = parent.x + _anchorMin.x * parent.width + _offsetMin.x;
    const float bottom = parent.y + _anchorMin.y * parent.height + _offsetMin.y;
    const float right = parent.x + _anchorMax.x * parent.width + _offsetMax.x;
    const float top = parent.y + _anchorMax.y * parent.height + _offsetMax.y;
    return Rect{left, bottom, right - left, top - bottom};
}

}  // namespace volley
