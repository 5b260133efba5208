/*
 * Computes a widget's screen rectangle afresh at each call, with `ScreenRect` and `ParentRect`
 * calling each other up the ancestors until a canvas or the top of the tree yields the whole
 * screen.
 */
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
        // Checked before the RectTransform, so a canvas spans the screen even if its object also
        // has a rectangle of its own.
        if (object->GetComponent<Canvas>() != nullptr) {
            return ScreenBounds();
        }
        if (const auto* parent = object->GetComponent<RectTransform>()) {
            return parent->ScreenRect();
        }
    }
    return ScreenBounds();
}

Rect RectTransform::Anchored(const Rect& parent, const Vector2& anchorMin, const Vector2& anchorMax,
                             const Vector2& offsetMin, const Vector2& offsetMax) {
    // With a parent at x 0 and width 1000, anchors 0.25 and 0.75 and offsets 10 and -10 give left
    // 260, right 740 and width 480.
    const float left = parent.x + anchorMin.x * parent.width + offsetMin.x;
    const float bottom = parent.y + anchorMin.y * parent.height + offsetMin.y;
    const float right = parent.x + anchorMax.x * parent.width + offsetMax.x;
    const float top = parent.y + anchorMax.y * parent.height + offsetMax.y;
    return Rect{left, bottom, right - left, top - bottom};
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
    return Anchored(parent, _anchorMin, _anchorMax, _offsetMin, _offsetMax);
}

}  // namespace volley
