#pragma once
// An extra-ball pickup: collected when a ball passes through its trigger volume. It deactivates itself
// before it reports the pickup, so subscribers already see it gone.
#include "game/board/item.h"
#include "platform/core/event.h"

namespace volley {

class PickupableBall : public Item {
  public:
    static inline Event<> PickedUpBallEvent;

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace volley
