#include "game/balls/ball_flight.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "game/balls/raycast_mover.h"
#include "platform/core/group_by_key.h"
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
    if (_holes != 0) {
        Compact();
    }
    PickBallsNearTheirPoints();
    GroupPickedByDirection();
    // A ball that left meanwhile left a hole, and compaction waits for the next pass. The balls come
    // in another order than their list's, so what each cast reads of them is fetched ahead.
    ForEachFetchingAheadBy(
        _grouped.size(), [this](std::size_t i) { return _movers[_grouped[i]]; },
        [](RaycastMover& mover) {
            GuardedCall(mover, [&] { mover.CheckCollision(mover.moveDirection()); });
        });
}

void BallFlight::PickBallsNearTheirPoints() {
    // Which balls are near is as good as random from one to the next, so a branch on it would be
    // mispredicted about as often as not: the test only decides whether the next index overwrites this one.
    _picked.resize(_movers.size());
    std::size_t count = 0;
    ForEachFetchingAhead(_movers, [&](RaycastMover& mover) {
        _picked[count] = mover._flightSlot.index;
        count += mover.NearCollisionPoint() ? 1 : 0;
    });
    _picked.resize(count);
}

void BallFlight::GroupPickedByDirection() {
    // Much of a cast's work (the grid walk, the bounds and side tests) branches on the signs of its
    // direction and on its major axis: within a group of one octant those branches go the same way from
    // one cast to the next.
    _octants.resize(_picked.size());
    for (std::size_t i = 0; i < _picked.size(); ++i) {
        const Vector3& d = _movers[_picked[i]]->moveDirection();
        _octants[i] =
            (std::abs(d.x) >= std::abs(d.z) ? 4u : 0u) | (d.x > 0.0f ? 2u : 0u) | (d.z >= 0.0f ? 1u : 0u);
    }
    GroupByKey(_picked, _octants, 8, _groupStarts, _grouped);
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
