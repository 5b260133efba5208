/*
 * Recomputes the position each frame from the recorded start, so the bobbing does not drift: start
 * height 2, heightOffset 1 and amplitude 0.5 keep it between 2.5 and 3.5.
 */
#include "game/fx/hover.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/time.h"

namespace volley {

void Hover::Initialize() {
    startingPosition = gameObject()->localPosition();
    isInitialized = true;
}

void Hover::Update() {
    if (!isInitialized) {
        return;
    }
    const Vector3 up{0.0f, 1.0f, 0.0f};
    accumulatedTime += Time::deltaTime();
    targetPosition = startingPosition + up * heightOffset;
    gameObject()->SetLocalPosition(targetPosition +
                                   up * (std::sin(accumulatedTime * speed + offsetTime) * amplitude));
}

}  // namespace volley
