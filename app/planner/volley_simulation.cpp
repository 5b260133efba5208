/*
 * Plays a volley as a queue of timed events: the earliest ball is taken out, launched or bounced,
 * and put back with the time it reaches its next collision point. Launch and Arrive get that point
 * from the bounce rule, Travel settles the triggers and the finish zone along the way, and Damage
 * and SetOff write the outcome. Destroyed blocks have their colliders switched off in the
 * snapshot's own world, so later casts pass through them. The next Play, or the destructor,
 * switches them on again, so one snapshot can serve many aims.
 */
#include "app/planner/volley_simulation.h"

#include <algorithm>
#include <queue>

#include "game/balls/bounce_rule.h"

namespace volley {
namespace {

// Where along the segment a to b (0 to 1) the point enters the box, or a value above 1 when it does not.
float EntryAlong(const Vector3& a, const Vector3& b, const Vector3& min, const Vector3& max) {
    // enter and leave bound the part of the segment inside the box on the axes seen so far. From x
    // 0 to 10 against a box from 4 to 6 they become 0.4 and 0.6. A start inside the box gives 0.
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float delta = b[axis] - a[axis];
        // A segment that does not move on this axis cannot be divided by delta: it lies between
        // the two faces all the way or misses the box.
        if (delta == 0.0f) {
            if (a[axis] < min[axis] || a[axis] > max[axis]) {
                return 2.0f;
            }
            continue;
        }
        float t0 = (min[axis] - a[axis]) / delta;
        float t1 = (max[axis] - a[axis]) / delta;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) {
            return 2.0f;
        }
    }
    return enter;
}

// Where along the segment a to b the point comes closest to `centre`, and the squared distance there.
float ClosestAlong(const Vector3& a, const Vector3& b, const Vector3& centre, float& sqrDistance) {
    const Vector3 delta = b - a;
    const float length = math::SqrMagnitude(delta);
    // A segment of length zero stays at its start instead of dividing by zero; the clamp keeps the
    // closest point between a and b.
    const float t = length > 0.0f ? std::clamp(math::Dot(centre - a, delta) / length, 0.0f, 1.0f) : 0.0f;
    sqrDistance = math::SqrMagnitude(a + delta * t - centre);
    return t;
}

}  // namespace

// The snapshot is held by reference and must outlive the simulation, because the destructor still
// switches colliders on in its world.
VolleySimulation::VolleySimulation(FieldSnapshot& snapshot) : _snapshot(snapshot) {}

VolleySimulation::~VolleySimulation() {
    Reset();
}

void VolleySimulation::Reset() {
    for (ColliderHandle handle : _disabled) {
        _snapshot.world->SetEnabled(handle, true);
    }
    _disabled.clear();
    _outcome = VolleyOutcome{};
    _outcome.health.reserve(_snapshot.blocks.size());
    for (const SnapshotBlock& block : _snapshot.blocks) {
        _outcome.health.push_back(block.health);
    }
    _outcome.setOff.assign(_snapshot.triggers.size(), false);
    // Blocks come first, then triggers: with 10 blocks, trigger 2 is entry 12. SetOff relies on
    // the same layout.
    _outcome.clearedAt.assign(_snapshot.blocks.size() + _snapshot.triggers.size(), -1.0);
}

const VolleyOutcome& VolleySimulation::Play(const Vector3& aim, double timeLimit) {
    Reset();
    _timeLimit = timeLimit;
    const int count = std::max(1, _snapshot.ballCount);
    // Only the balls that leave within the time take part; of those, the first MaxBalls.
    const auto launchTime = [this](int i) { return static_cast<double>(i) * _snapshot.launchInterval; };
    int played = 0;
    // With an interval of 0.5 and a limit of 2.0, balls 0 to 4 leave, the last exactly at the
    // limit.
    while (played < count && played < MaxBalls && launchTime(played) <= _timeLimit) {
        ++played;
    }
    _outcome.ballsPlayed = played;
    _outcome.ballsCapped = played == MaxBalls && played < count && launchTime(played) <= _timeLimit;
    std::vector<Ball> balls(static_cast<std::size_t>(played));
    // Launches and arrivals in time order; a launch is an arrival at the launch point.
    using Entry = std::pair<double, std::size_t>;
    // std::greater puts the earliest time on top; equal times go by ball number, so the order is
    // the same on each run.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> due;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        due.emplace(launchTime(static_cast<int>(i)), i);
    }
    std::vector<bool> launched(balls.size(), false);
    long long steps = 0;
    while (!due.empty()) {
        const auto [time, index] = due.top();
        due.pop();
        // The top entry is the earliest, so everything still queued is too late as well.
        if (time > _timeLimit) {
            break;
        }
        if (++steps > MaxSteps) {
            _outcome.stepsCapped = true;
            break;
        }
        Ball& ball = balls[index];
        bool flying;
        if (!launched[index]) {
            launched[index] = true;
            Launch(ball, aim, time);
            flying = Travel(ball);
        } else {
            ball.time = time;
            flying = Arrive(ball);
        }
        // A ball whose flight is over gets no new entry, which is how the queue runs empty.
        if (flying) {
            due.emplace(ArrivalTime(ball), index);
        }
    }
    // The comparison is with the full ball count, so balls left out by either bound count as still
    // out.
    if (_outcome.returned < count) {
        _outcome.lastReturnTime = _timeLimit;
    }
    return _outcome;
}

void VolleySimulation::Launch(Ball& ball, const Vector3& aim, double time) {
    ball.position = _snapshot.launchPoint;
    // Starting the collision point at the launch point makes the first segment zero long should
    // the cast leave it unwritten.
    ball.collisionPoint = ball.position;
    ball.time = time;
    ball.lastContact = 0;
    ball.direction = BounceRule::LaunchDirection(aim);
    const auto cast = [this](const Vector3& origin, const Vector3& along, CastHit& hit) {
        return SphereCast(origin, along, hit);
    };
    CastHit hit;
    BounceRule::CheckCollision(cast, ball.position, aim, hit, ball.collisionPoint, ball.direction);
}

bool VolleySimulation::SphereCast(const Vector3& origin, const Vector3& along, CastHit& hit) {
    ++_outcome.casts;
    const std::optional<CastHit> found =
        _snapshot.world->SphereCast(origin, BounceRule::CastRadius, along, BounceRule::CastDistance,
                                    QueryFilter{BounceRule::ObstacleMask, true});
    if (found) {
        hit = *found;
    }
    return found.has_value();
}

double VolleySimulation::ArrivalTime(const Ball& ball) const {
    // A segment of 6 units at speed 12 takes 0.5 seconds; the speed must not be zero.
    return ball.time + math::Magnitude(ball.collisionPoint - ball.position) / _snapshot.ballSpeed;
}

bool VolleySimulation::Arrive(Ball& ball) {
    ball.position = ball.collisionPoint;
    const auto cast = [this](const Vector3& origin, const Vector3& along, CastHit& hit) {
        return SphereCast(origin, along, hit);
    };
    // A corner may reflect twice before the ball gets away; more than a few means it is wedged.
    for (int bounces = 0; bounces < 4; ++bounces) {
        CastHit hit;
        const BounceRule::Outcome outcome = BounceRule::CheckCollision(
            cast, ball.position, ball.direction, hit, ball.collisionPoint, ball.direction);
        // With nothing ahead the ball is dropped from the volley and is not counted as returned.
        if (outcome == BounceRule::Outcome::Miss) {
            return false;
        }
        if (outcome == BounceRule::Outcome::Renewed) {
            return Travel(ball);
        }
        // Touching: the contact damages a block once until the ball has left it.
        const std::size_t block = FieldSnapshot::BlockNumberOf(hit);
        // Block numbers start at 1 and 0 means no block, hence block - 1 as the index. Touching
        // something that is no block sets lastContact to 0, so the same block can be hurt again
        // afterwards.
        if (block != 0 && block != ball.lastContact) {
            Damage(block - 1, _snapshot.ballPower, ball.time);
        }
        ball.lastContact = block;
        ball.position = ball.collisionPoint;
        ball.time += BouncePause;
    }
    return false;
}

bool VolleySimulation::Travel(Ball& ball) {
    const Vector3 from = ball.position;
    const Vector3 to = ball.collisionPoint;
    // Only a move of more than 0.05 units counts as leaving the block; a shorter one keeps
    // lastContact, so a ball jittering against a block does not damage it again.
    if (math::SqrMagnitude(to - from) > 0.05f * 0.05f) {
        ball.lastContact = 0;
    }
    const float finish = EntryAlong(from, to, _snapshot.finishMin, _snapshot.finishMax);
    const double length = math::Magnitude(to - from);
    // The pickups and bombs on the way, in the order the ball reaches them.
    std::pair<float, std::size_t> passed[16];
    std::size_t passedCount = 0;
    for (std::size_t i = 0; i < _snapshot.triggers.size(); ++i) {
        if (_outcome.setOff[i]) {
            continue;
        }
        const SnapshotTrigger& trigger = _snapshot.triggers[i];
        float sqrDistance = 0.0f;
        const float along = ClosestAlong(from, to, trigger.position, sqrDistance);
        // A trigger closest beyond the finish entry is not reached. Without a finish on the way,
        // finish is 2 and this test lets every along pass.
        if (sqrDistance <= trigger.reach * trigger.reach && along <= finish &&
            passedCount < std::size(passed)) {
            passed[passedCount++] = {along, i};
        }
    }
    std::sort(passed, passed + passedCount);
    for (std::size_t k = 0; k < passedCount; ++k) {
        // Setting out at 3.0 on a segment of 8 units at speed 16, a trigger halfway goes off at
        // 3.25. It is settled now, ahead of that time, so event times can be recorded out of order
        // and the outcome keeps their maximum.
        const double when = ball.time + passed[k].first * length / _snapshot.ballSpeed;
        if (when <= _timeLimit) {
            SetOff(passed[k].second, when);
        }
    }
    if (finish <= 1.0f) {
        const double when = ball.time + finish * length / _snapshot.ballSpeed;
        if (when <= _timeLimit) {
            ++_outcome.returned;
            _outcome.lastReturnTime = std::max(_outcome.lastReturnTime, when);
        }
        return false;
    }
    return true;
}

void VolleySimulation::Damage(std::size_t block, int amount, double time) {
    int& health = _outcome.health[block];
    if (health <= 0) {
        return;
    }
    // Only health that was there counts as damage: a hit of 5 on a block with 3 left adds 3.
    const int taken = std::min(amount, health);
    health -= taken;
    _outcome.damage += taken;
    _outcome.lastEventTime = std::max(_outcome.lastEventTime, time);
    if (health > 0) {
        return;
    }
    ++_outcome.destroyed;
    _outcome.clearedAt[block] = time;
    // Each handle is noted for Reset. The early return for a dead block keeps it from being noted
    // twice.
    for (ColliderHandle handle : _snapshot.blocks[block].colliders) {
        _snapshot.world->SetEnabled(handle, false);
        _disabled.push_back(handle);
    }
}

void VolleySimulation::SetOff(std::size_t index, double time) {
    _outcome.setOff[index] = true;
    _outcome.clearedAt[_snapshot.blocks.size() + index] = time;
    _outcome.lastEventTime = std::max(_outcome.lastEventTime, time);
    const SnapshotTrigger& trigger = _snapshot.triggers[index];
    if (trigger.type == ItemType::PickupableBall) {
        ++_outcome.pickups;
        return;
    }
    ++_outcome.bombs;
    // As the bomb does: every block with a collider in range, once per collider.
    _snapshot.world->OverlapSphere(trigger.position, trigger.radius, _overlaps,
                                   QueryFilter{trigger.mask, true});
    // A bomb of power 2 that overlaps two colliders of one block takes 4 health. Other triggers in
    // range are not set off by it.
    for (ColliderHandle handle : _overlaps) {
        const ColliderDesc* desc = _snapshot.world->Find(handle);
        // The collider's user pointer carries the block number, not an address; a collider no
        // longer found gives 0, which also guards the use of desc below.
        const auto block = desc != nullptr ? reinterpret_cast<std::uintptr_t>(desc->user) : 0;
        if (block != 0 && desc->hasRigidBody) {
            Damage(block - 1, trigger.power, time);
        }
    }
}

}  // namespace volley
