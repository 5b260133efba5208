/*
 * Collects the pickup once the entering collider yields a Ball component; any other collider
 * leaves it active and raises nothing.
 */
#include "game/board/pickupable_ball.h"

#include "game/balls/ball.h"
#include "platform/physics/components/collider.h"
#include "platform/scene/game_object.h"

namespace volley {

void PickupableBall::OnTriggerEnter(Collider* other) {
    if (other == nullptr || other->GetComponent<Ball>() == nullptr) {
        return;
    }
    gameObject()->SetActive(false);
    PickedUpBallEvent.Raise();
}

}  // namespace volley
