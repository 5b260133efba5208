#include "game/balls/ball_flight.h"

#include <cstdint>
#include <memory>

#include "game/balls/raycast_mover.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/scene/fetch_ahead.h"
#include "platform/scene/guarded_call.h"
#include "platform/scene/time.h"

namespace volley {

BallFlight& BallFlight::Of(Scene& scene) {
    if (BallFlight* flight = scene.Service<BallFlight>()) {
        return *flight;
    }
    return *scene.AddService(std::make_unique<BallFlight>());
}

void BallFlight::Add(RaycastMover& mover) {
    mover._flightSlot.flight = this;
    mover._flightSlot.index = static_cast<std::uint32_t>(_movers.size());
    _movers.push_back(&mover);
}

void BallFlight::Remove(RaycastMover& mover) {
    _movers[mover._flightSlot.index] = nullptr;
    mover._flightSlot.flight = nullptr;
    ++_holes;
}

void BallFlight::Compact() {
    std::size_t write = 0;
    for (RaycastMover* mover : _movers) {
        if (mover != nullptr) {
            mover->_flightSlot.index = static_cast<std::uint32_t>(write);
            _movers[write++] = mover;
        }
    }
    _movers.resize(write);
    _holes = 0;
}

template <class Visit>
void BallFlight::ForEachMover(Visit&& visit) {
    if (_holes != 0) {
        Compact();
    }
    ForEachFetchingAhead(_movers, [&](RaycastMover& mover) { GuardedCall(mover, [&] { visit(mover); }); });
}

void BallFlight::FixedStep() {
    // First the balls near their collision points, then their casts. Which balls are near is as good as
    // random from one to the next, so a branch on it would be mispredicted about as often as not: the
    // test only decides whether the next index overwrites this one. A ball's check and cast read and
    // write that ball alone, so checking them all first changes no answer.
    if (_holes != 0) {
        Compact();
    }
    _due.resize(_movers.size());
    std::size_t dueCount = 0;
    ForEachFetchingAhead(_movers, [&](RaycastMover& mover) {
        _due[dueCount] = mover._flightSlot.index;
        dueCount += mover.NearCollisionPoint() ? 1 : 0;
    });
    for (std::size_t next = 0; next < dueCount; ++next) {
        // A ball that left meanwhile left a hole, and compaction waits for the next pass.
        if (RaycastMover* mover = _movers[_due[next]]) {
            GuardedCall(*mover, [&] { mover->CheckCollision(mover->moveDirection()); });
        }
    }
}

void BallFlight::FrameStep() {
    const float deltaTime = Time::deltaTime();
    // Each ball's physics pose is written as the ball moves, while its object is in the cache, instead of
    // the physics walking the moved balls again at its next query.
    PhysicsScene* physics = owner()->Service<PhysicsScene>();
    const int followed = physics != nullptr ? physics->movedList() : -1;
    ForEachMover([&](RaycastMover& mover) {
        GameObject& object = *mover.gameObject();
        const Vector3 next = mover.PositionAfter(static_cast<float>(mover.speed()) * deltaTime);
        if (followed < 0) {
            object.SetPosition(next);
            return;
        }
        object.SetPositionFollowed(next, followed);
        physics->FollowMove(object);
    });
}

}  // namespace volley
