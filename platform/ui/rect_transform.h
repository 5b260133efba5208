#pragma once
// The layout rectangle of a widget. Anchors are fractions of the parent rectangle (0 at the left and
// bottom, 1 at the right and top); the offsets are pixels added to the anchored corners. The parent
// rectangle is that of the nearest ancestor with a RectTransform; a canvas, and an object under no
// rectangle at all, spans the screen. The defaults stretch over the whole parent. An enabled
// AdaptiveRect on the same object replaces the anchors and offsets (layout units, a wide layout).
#include "platform/core/math.h"
#include "platform/core/rect.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class RectTransform : public Component {
  public:
    const Vector2& anchorMin() const { return _anchorMin; }
    const Vector2& anchorMax() const { return _anchorMax; }
    const Vector2& offsetMin() const { return _offsetMin; }
    const Vector2& offsetMax() const { return _offsetMax; }
    void SetAnchorMin(const Vector2& anchor) { _anchorMin = anchor; }
    void SetAnchorMax(const Vector2& anchor) { _anchorMax = anchor; }
    void SetOffsetMin(const Vector2& offset) { _offsetMin = offset; }
    void SetOffsetMax(const Vector2& offset) { _offsetMax = offset; }

    // Whether a press on this rectangle is caught even without a selectable control here (a panel's
    // background that keeps presses from reaching what lies under it).
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // The rectangle on the screen, computed from the current screen size and the ancestors' layout.
    Rect ScreenRect() const;
    // The rectangle of what this one is laid out in.
    Rect ParentRect() const;
    // The rectangle from anchors (fractions of `parent`) and offsets (pixels added to the anchored
    // corners).
    static Rect Anchored(const Rect& parent, const Vector2& anchorMin, const Vector2& anchorMax,
                         const Vector2& offsetMin, const Vector2& offsetMax);

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("anchorMin", &RectTransform::_anchorMin)
            .Field("anchorMax", &RectTransform::_anchorMax)
            .Field("offsetMin", &RectTransform::_offsetMin)
            .Field("offsetMax", &RectTransform::_offsetMax)
            .Field("raycastTarget", &RectTransform::_raycastTarget);
    }

  private:
    Vector2 _anchorMin{0.0f, 0.0f};
    Vector2 _anchorMax{1.0f, 1.0f};
    Vector2 _offsetMin{0.0f, 0.0f};
    Vector2 _offsetMax{0.0f, 0.0f};
    bool _raycastTarget = false;
};

}  // namespace volley
