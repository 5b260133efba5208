#include "platform/ui/adaptive_rect.h"

#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widget_painter.h"

namespace volley {

bool AdaptiveRect::WideScreen() {
    // Nearly square screens keep the tall layout: with the HUD in bars above and below, their field is
    // larger than between side columns.
    return static_cast<float>(Screen::width()) > WideAspect * static_cast<float>(Screen::height());
}

void AdaptiveRect::SetTall(const Layout& layout) {
    _anchorMin = layout.anchorMin;
    _anchorMax = layout.anchorMax;
    _offsetMin = layout.offsetMin;
    _offsetMax = layout.offsetMax;
}

void AdaptiveRect::SetWide(const Layout& layout) {
    _wide = true;
    _wideAnchorMin = layout.anchorMin;
    _wideAnchorMax = layout.anchorMax;
    _wideOffsetMin = layout.offsetMin;
    _wideOffsetMax = layout.offsetMax;
}

Rect AdaptiveRect::Place(const Rect& parent) const {
    const Layout layout = _wide && WideScreen() ? wide() : tall();
    const float unit = UiScale();
    return RectTransform::Anchored(parent, layout.anchorMin, layout.anchorMax, layout.offsetMin * unit,
                                   layout.offsetMax * unit);
}

}  // namespace volley
