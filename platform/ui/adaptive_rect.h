#pragma once
// Lays out its object's RectTransform in layout units instead of pixels, with a second layout for wide
// screens. Anchors are fractions of the parent rectangle, as a RectTransform's are; the offsets are
// layout units (layout_units.h), so that a control keeps its proportions and its least touch size on
// every screen, while the anchors let it follow the screen's edges. The wide layout serves screens more
// than WideAspect times as wide as high when `wide` is set; otherwise the tall one serves every screen.
//
// The RectTransform asks it for its rectangle (RectTransform::ScreenRect), so the layout follows every
// change of the screen's size at once; the RectTransform's own anchors and offsets are not used while
// this component is enabled.
#include "platform/core/math.h"
#include "platform/core/rect.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class AdaptiveRect : public Component {
  public:
    struct Layout {
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        Vector2 offsetMin{0.0f, 0.0f};
        Vector2 offsetMax{0.0f, 0.0f};
    };

    static constexpr float WideAspect = 1.15f;
    // Whether the screen takes the wide layouts.
    static bool WideScreen();

    // The rectangle in pixels within `parent` (pixels) for the current screen.
    Rect Place(const Rect& parent) const;

    Layout tall() const { return Layout{_anchorMin, _anchorMax, _offsetMin, _offsetMax}; }
    Layout wide() const { return Layout{_wideAnchorMin, _wideAnchorMax, _wideOffsetMin, _wideOffsetMax}; }
    bool hasWide() const { return _wide; }
    void SetTall(const Layout& layout);
    void SetWide(const Layout& layout);

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("anchorMin", &AdaptiveRect::_anchorMin)
            .Field("anchorMax", &AdaptiveRect::_anchorMax)
            .Field("offsetMin", &AdaptiveRect::_offsetMin)
            .Field("offsetMax", &AdaptiveRect::_offsetMax)
            .Field("wide", &AdaptiveRect::_wide)
            .Field("wideAnchorMin", &AdaptiveRect::_wideAnchorMin)
            .Field("wideAnchorMax", &AdaptiveRect::_wideAnchorMax)
            .Field("wideOffsetMin", &AdaptiveRect::_wideOffsetMin)
            .Field("wideOffsetMax", &AdaptiveRect::_wideOffsetMax);
    }

  private:
    Vector2 _anchorMin{0.0f, 0.0f};
    Vector2 _anchorMax{1.0f, 1.0f};
    Vector2 _offsetMin{0.0f, 0.0f};
    Vector2 _offsetMax{0.0f, 0.0f};
    bool _wide = false;
    Vector2 _wideAnchorMin{0.0f, 0.0f};
    Vector2 _wideAnchorMax{1.0f, 1.0f};
    Vector2 _wideOffsetMin{0.0f, 0.0f};
    Vector2 _wideOffsetMax{0.0f, 0.0f};
};

}  // namespace volley
