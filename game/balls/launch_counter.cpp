/*
 * Polls the launcher in each late update and touches the label only when the number differs from
 * the one last shown.
 */
#include "game/balls/launch_counter.h"

#include <string>

#include "platform/scene/game_object.h"

namespace volley {

void LaunchCounter::LateUpdate() {
    if (_launcher == nullptr || _label == nullptr) {
        return;
    }
    int count = 0;
    if (_launcher->IsShooting()) {
        count = _launcher->ballsToLaunch();
    } else if (_launcher->currentBall() != nullptr) {
        count = _launcher->BallsCount();
    }
    if (count == _shown) {
        return;
    }
    // Since _shown starts at -1, a first count of 0 still gets here and hides the label.
    _shown = count;
    if (count > 0) {
        _label->SetText(std::to_string(count));
    }
    _label->gameObject()->SetActive(count > 0);
}

}  // namespace volley
