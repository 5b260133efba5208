#include "game/fx/speed_badge.h"

#include <cmath>
#include <string>

#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/text.h"

namespace volley {

void SpeedBadge::OnEnable() {
    _shownScale = 0;
    _badge->SetActive(false);
}

void SpeedBadge::LateUpdate() {
    const float scale = Time::timeScale();
    const long shown = scale > 1.0f ? std::lround(scale) : 0;
    if (shown == _shownScale) {
        return;  // a still badge is not touched, so that nothing changes on the screen
    }
    _shownScale = shown;
    if (shown != 0) {
        _label->SetText("x" + std::to_string(shown));
    }
    _badge->SetActive(shown != 0);
}

bool SpeedBadge::shown() const {
    return _badge != nullptr && _badge->activeInHierarchy();
}

}  // namespace volley
