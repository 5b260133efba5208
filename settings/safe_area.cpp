/*
 * Converts the screen's safe rectangle from pixels into the fractions of the screen that anchors
 * use.
 */
#include "settings/safe_area.h"

#include "platform/core/assert.h"
#include "platform/render/screen.h"

namespace volley {

void SafeArea::Validate() const {
    RequireComponent<RectTransform>("RectTransform");
}

void SafeArea::Awake() {
    _safeArea = Screen::safeArea();
    _rectTransform = GetComponent<RectTransform>();
    if (_safeArea.height == static_cast<float>(Screen::height())) {
        return;
    }
    // Needs both _safeArea and _rectTransform, so it runs last.
    UpdateSafeArea();
}

void SafeArea::UpdateSafeArea() {
    const auto width = static_cast<float>(Screen::width());
    const auto height = static_cast<float>(Screen::height());
    // On a screen 2000 high, a safe area with y 100 and height 1800 gives anchors 0.05 and 0.95.
    _rectTransform->SetAnchorMin({_safeArea.x / width, _safeArea.y / height});
    _rectTransform->SetAnchorMax(
        {(_safeArea.x + _safeArea.width) / width, (_safeArea.y + _safeArea.height) / height});
}

}  // namespace volley
