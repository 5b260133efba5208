// Other engines on the game's scene, in the same run as the game's own frame (ball_field.h), at 1,000 and
// 10,000 balls: every figure is the median time of a 1/60 s frame (0.02 s physics steps), and
// BM_PeerRatios reports each peer over the game ("<peer>_over_ours_<n>k").
//
// The scene: the four walls and 7 rows of 8 boxes of 0.9 (one per cell, as the game's 56 items), balls of
// radius 0.31 that do not meet each other, placed and shot as the game benchmark does at 20 units/s.
// - bullet_bodies: Bullet's rigid-body world; balls are dynamic spheres of restitution 1 without friction,
//   damping or gravity, held to the x-z plane; boxes and walls are static.
// - box2d_bodies: Box2D 2.4's world with the same scene in 2D (x-z as x-y); balls are dynamic circles of
//   restitution 1, boxes and walls static.
// - bullet_casts and box2d_casts: the game's own way of moving, on each engine's queries: a ball runs
//   towards the point where its 0.3 sweep hits, re-casts each step once within sqrt(0.5) of it and
//   reflects on touching; after each step every ball finds the boxes it overlaps (0.31) and counts the
//   contacts that began. Bullet sweeps with convexSweepTest and finds overlaps with its broadphase and
//   narrowphase; Box2D gathers candidates with QueryAABB and sweeps with b2ShapeCast, overlaps with
//   b2TestOverlap.
#include <benchmark/benchmark.h>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ball_field.h"
#include "bench/floor_kernel.h"
#include "platform/core/random.h"

namespace volley {
namespace {

using bench::kFrameTime;
using bench::MedianFrame;
using bench::RunTowardsPoints;

// Times one scene of bouncing balls on several physics engines and relates each result to the
// game's own frame. SceneRects and Shots give each peer the same boxes and the same balls, so the
// figures differ by engine and not by scene. Two peers leave the motion to the engine's rigid
// bodies; the other two share CastMovers, which moves the balls itself and asks its Queries type
// for sweeps, poses and contacts. Measure files each median in the table behind Medians, and the
// last benchmark divides them, so it needs the others to have run earlier in the same process.
constexpr double kStep = 0.02;
constexpr float kSpeed = 20.0f;
// The sweep is slightly thinner than the ball's overlap radius. A ball that stops kGap short of a
// face it meets head-on has its centre 0.305 from it, which is inside 0.31, so the overlap test
// still sees the contact.
constexpr float kCastRadius = 0.3f;
constexpr float kBallRadius = 0.31f;
constexpr float kGap = 0.005f;
// Must stay larger than kGap: a ball resting at its target is about 0.005 from the surface, and it
// reflects only because that distance counts as touching.
constexpr float kTouching = 0.01f;
// Compared with a squared distance, so the range is about 0.707 units. A ball covers 20 * 0.02 =
// 0.4 units per step, less than this range.
constexpr float kRecastSqr = 0.5f;
// Longer than the diagonal of the walled field, so a sweep from inside reaches across it in any
// direction. Hit fractions are scaled by this length to get distances back.
constexpr float kCastDistance = 50.0f;

struct Rect {
    // Centre and half extents, as both engines' box shapes take half sizes.
    float x, z, hx, hz;
};

std::vector<Rect> SceneRects() {
    // The inner faces of the walls lie at x = -0.5 and 7.5 and at z = -2.5 and 10.5.
    std::vector<Rect> rects = {{-1.0f, 4.25f, 0.5f, 7.25f},
                               {8.0f, 4.25f, 0.5f, 7.25f},
                               {3.5f, 11.0f, 5.0f, 0.5f},
                               {3.5f, -3.0f, 5.0f, 0.5f}};
    for (int row = 0; row < 7; ++row) {
        for (int cell = 0; cell < 8; ++cell) {
            // Boxes sit one unit apart with half size 0.45, which leaves gaps of 0.1 between
            // neighbours, too narrow for a ball to enter. The lowest row begins at z = 3.55.
            rects.push_back({static_cast<float>(cell), 4.0f + static_cast<float>(row), 0.45f, 0.45f});
        }
    }
    return rects;
}

struct Shot {
    float x, z, dx, dz;
};

// Seeds a new generator on each call, so every peer gets the same shots for the same count, and
// the first 1,000 of 10,000 balls match the smaller run. Changing the order of the three draws
// changes the whole scene.
std::vector<Shot> Shots(int balls) {
    RandomGenerator random(7);
    std::vector<Shot> shots;
    for (int i = 0; i < balls; ++i) {
        const float x = random.NextFloat(0.0f, 7.0f);
        // Highest start is z = 3, so the ball's edge at 3.31 stays below the boxes at 3.55; at z =
        // -2 the edge at -2.31 clears the lower wall at -2.5. No ball starts inside anything.
        const float z = random.NextFloat(-2.0f, 3.0f);
        // Angles from 0.2 to 2.94 radians have a positive sine of at least about 0.199, so each
        // ball sets off towards the boxes and none runs nearly parallel to the rows.
        const float angle = random.NextFloat(0.2f, 2.94f);
        shots.push_back({x, z, std::cos(angle), std::sin(angle)});
    }
    return shots;
}

// Median frame times in seconds, by benchmark name and then ball count. The function-local static
// is built on first use and lives until the program ends, which lets one benchmark read what
// earlier ones stored.
std::map<std::string, std::map<int, double>>& Medians() {
    static std::map<std::string, std::map<int, double>> medians;
    return medians;
}

// Runs `frame` as a benchmark after a second of warm-up frames and keeps its median under `name`.
template <typename Frame>
void Measure(benchmark::State& state, const std::string& name, Frame&& frame) {
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    const double median = MedianFrame(state, frame);
    // The library may call a benchmark function several times while it settles on an iteration
    // count; each call overwrites this entry, so the last one stays.
    Medians()[name][static_cast<int>(state.range(0))] = median;
    state.counters["median_ms"] = median * 1e3;
    // For example, a median of 0.002 s with 1,000 balls gives 2 ms per frame and 2,000 ns per
    // ball.
    state.counters["per_ball_ns"] = median * 1e9 / static_cast<double>(state.range(0));
}

// Fixed 0.02 s steps from 1/60 s frames, as the game's engine runs them.
class StepClock {
  public:
    // Calls step zero or one time per frame and carries the rest over. From zero, the sums are
    // 0.0167 (no step), then 0.0333, 0.03, 0.0267, 0.0233 and 0.02, each with one step: five steps
    // in six frames. The median frame is therefore one that includes a step.
    template <typename Step>
    void Frame(Step&& step) {
        _accumulator += kFrameTime;
        // The tolerance keeps the sixth frame's step when rounding leaves the sum just under 0.02;
        // the accumulator may then end slightly below zero, which the next frame makes up.
        while (_accumulator + 1e-6 >= kStep) {
            _accumulator -= kStep;
            step();
        }
    }

  private:
    double _accumulator = 0.0;
};

// ---- rigid-body worlds ----------------------------------------------------------------------------------

class BulletBodies {
  public:
    explicit BulletBodies(int balls)
        : _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_solver, &_configuration) {
        _world.setGravity(btVector3(0, 0, 0));
        for (const Rect& rect : SceneRects()) {
            auto shape = std::make_unique<btBoxShape>(btVector3(rect.hx, 0.5f, rect.hz));
            // Group 1 with mask 2 here and group 2 with mask 1 for the balls: Bullet wants both
            // sides to agree, so only ball and box pairs are tested. Mass 0 makes the body static.
            Add(std::move(shape), rect.x, rect.z, 0.0f, 0.0f, 0.0f, 1, 2);
        }
        for (const Shot& shot : Shots(balls)) {
            Add(std::make_unique<btSphereShape>(kBallRadius), shot.x, shot.z, shot.dx * kSpeed,
                shot.dz * kSpeed, 1.0f, 2, 1);
        }
    }
    // Bodies leave the world first because the members are destroyed in reverse order: the body
    // vector goes before the world, whose destructor still walks the objects it holds.
    ~BulletBodies() {
        for (auto& body : _bodies) {
            _world.removeRigidBody(body.get());
        }
    }
    void Frame() {
        // Bullet keeps its own time accumulator, so no StepClock is needed. A frame is shorter
        // than a step, which keeps the limit of two substeps from dropping time.
        _world.stepSimulation(static_cast<btScalar>(kFrameTime), 2, static_cast<btScalar>(kStep));
    }

  private:
    void Add(std::unique_ptr<btCollisionShape> shape, float x, float z, float vx, float vz, float mass,
             int group, int mask) {
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(x, 0, z));
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        auto motion = std::make_unique<btDefaultMotionState>(transform);
        btRigidBody::btRigidBodyConstructionInfo info(mass, motion.get(), shape.get(), inertia);
        // Set on boxes and walls as well as balls, because Bullet multiplies the restitutions of
        // both bodies; a default of 0 on either side would stop the bounce.
        info.m_restitution = 1.0f;
        info.m_friction = 0.0f;
        info.m_rollingFriction = 0.0f;
        auto body = std::make_unique<btRigidBody>(info);
        if (mass > 0.0f) {
            body->setLinearVelocity(btVector3(vx, 0, vz));
            body->setLinearFactor(btVector3(1, 0, 1));
            body->setAngularFactor(btVector3(0, 0, 0));
            // Keeps each ball simulated in every frame, so the cost does not fall because bodies
            // went to sleep.
            body->setActivationState(DISABLE_DEACTIVATION);
            // Continuous collision starts once a step's motion exceeds this. At full speed a ball
            // moves 0.4 units per step, above 0.31, so it is swept and cannot skip through a
            // surface.
            body->setCcdMotionThreshold(kBallRadius);
            body->setCcdSweptSphereRadius(kBallRadius * 0.9f);
        }
        _world.addRigidBody(body.get(), group, mask);
        _shapes.push_back(std::move(shape));
        _motions.push_back(std::move(motion));
        _bodies.push_back(std::move(body));
    }

    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    // The world and the bodies hold plain pointers to what these vectors own. Shapes and motion
    // states are declared before the bodies, so they are destroyed after them.
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> _motions;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
};

class Box2DBodies {
  public:
    explicit Box2DBodies(int balls) : _world(b2Vec2(0.0f, 0.0f)) {
        for (const Rect& rect : SceneRects()) {
            b2BodyDef def;
            def.position.Set(rect.x, rect.z);
            b2Body* body = _world.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(rect.hx, rect.hz);
            b2FixtureDef fixture;
            // Box2D clones the shape when the fixture is created, so a local one is enough.
            fixture.shape = &box;
            fixture.filter.categoryBits = 1;
            fixture.filter.maskBits = 2;
            body->CreateFixture(&fixture);
        }
        for (const Shot& shot : Shots(balls)) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(shot.x, shot.z);
            def.linearVelocity.Set(shot.dx * kSpeed, shot.dz * kSpeed);
            def.fixedRotation = true;
            def.allowSleep = false;
            b2Body* body = _world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = kBallRadius;
            b2FixtureDef fixture;
            fixture.shape = &circle;
            fixture.density = 1.0f;
            // Only the balls set friction and restitution: Box2D takes the geometric mean of the
            // two frictions, which is 0 here, and the larger of the two restitutions, which is 1.
            fixture.friction = 0.0f;
            fixture.restitution = 1.0f;
            fixture.filter.categoryBits = 2;
            fixture.filter.maskBits = 1;
            body->CreateFixture(&fixture);
        }
    }
    void Frame() {
        _clock.Frame([&] { _world.Step(static_cast<float>(kStep), 8, 3); });
    }

  private:
    b2World _world;
    StepClock _clock;
};

// ---- the game's movers on other engines' queries -----------------------------------------------------

// Ball state and the mover's rules; `Queries` casts, keeps the balls' poses and finds overlaps.
template <typename Queries>
class CastMovers {
  public:
    explicit CastMovers(int balls) : _queries(balls) {
        for (const Shot& shot : Shots(balls)) {
            _px.push_back(shot.x);
            _pz.push_back(shot.z);
            _dx.push_back(shot.dx);
            _dz.push_back(shot.dz);
            // The target starts at the ball's own place. If the first sweep finds nothing, the
            // ball has nowhere to run and casts again at the next step.
            _cx.push_back(shot.x);
            _cz.push_back(shot.z);
            Cast(_px.size() - 1);
        }
    }
    void Frame() {
        _clock.Frame([&] {
            // Within a step the order matters: casts choose targets and directions, then all poses
            // are handed over, and only then are contacts counted, so the count sees every ball at
            // its current position. Movement follows once per frame, outside the step.
            for (std::size_t i = 0; i < _px.size(); ++i) {
                const float ex = _px[i] - _cx[i];
                const float ez = _pz[i] - _cz[i];
                if (ex * ex + ez * ez < kRecastSqr) {
                    Cast(i);
                }
            }
            for (std::size_t i = 0; i < _px.size(); ++i) {
                _queries.Place(i, _px[i], _pz[i]);
            }
            contactStarts += _queries.DetectContacts();
        });
        RunTowardsPoints(_px, _pz, _cx, _cz, kSpeed * static_cast<float>(kFrameTime));
    }
    long long contactStarts = 0;

  private:
    // Sets the ball's new target and, when it is already touching, its new direction. A miss
    // leaves both as they were.
    void Cast(std::size_t i) {
        float distance = 0.0f;
        float nx = 0.0f;
        float nz = 0.0f;
        if (!_queries.Cast(_px[i], _pz[i], _dx[i], _dz[i], distance, nx, nz)) {
            return;
        }
        // Stops kGap short of the hit: a hit at distance 3 puts the target 2.995 along the
        // direction. This must use the direction before the reflection below, since the distance
        // was measured along it.
        _cx[i] = _px[i] + _dx[i] * (distance - kGap);
        _cz[i] = _pz[i] + _dz[i] * (distance - kGap);
        // Mirrors the direction about the surface: (0.6, 0.8) against normal (0, -1) has dot -0.8
        // and becomes (0.6, -0.8), still of unit length. The sign of the normal makes no
        // difference. The target stays near the ball, so the next step casts along the new
        // direction.
        if (distance <= kTouching) {
            const float dot = _dx[i] * nx + _dz[i] * nz;
            _dx[i] -= 2.0f * dot * nx;
            _dz[i] -= 2.0f * dot * nz;
        }
    }

    Queries _queries;
    StepClock _clock;
    std::vector<float> _px, _pz, _dx, _dz, _cx, _cz;
};

// Bullet's collision world: static boxes, the balls as collision objects that meet only the boxes.
class BulletQueries {
  public:
    explicit BulletQueries(int balls)
        : _dispatcher(&_configuration),
          _world(&_dispatcher, &_broadphase, &_configuration),
          _caster(kCastRadius) {
        for (const Rect& rect : SceneRects()) {
            Add(std::make_unique<btBoxShape>(btVector3(rect.hx, 0.5f, rect.hz)), rect.x, rect.z, 1, 2);
        }
        // The balls follow the 4 walls and 56 boxes in _objects, so ball 0 is at index 60. Place
        // relies on this order.
        _firstBall = _objects.size();
        for (int i = 0; i < balls; ++i) {
            // Balls wait far outside the field, one unit apart, until the first Place gives them
            // real positions.
            Add(std::make_unique<btSphereShape>(kBallRadius), 0.0f, -100.0f - static_cast<float>(i), 2, 1);
        }
    }
    // The world must let go of the objects before their vector is destroyed, which happens ahead
    // of the world itself.
    ~BulletQueries() {
        for (auto& object : _objects) {
            _world.removeCollisionObject(object.get());
        }
    }
    // Sweeps the caster sphere along a unit direction and returns the closest hit's distance and
    // normal. On a miss it returns false and leaves the outputs untouched.
    bool Cast(float x, float z, float dx, float dz, float& distance, float& nx, float& nz) {
        btTransform from;
        from.setIdentity();
        from.setOrigin(btVector3(x, 0, z));
        btTransform to = from;
        to.setOrigin(btVector3(x + dx * kCastDistance, 0, z + dz * kCastDistance));
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        // The sweep poses as a ball, so it meets boxes and walls but not the ball objects,
        // including the one it starts from.
        result.m_collisionFilterGroup = 2;
        result.m_collisionFilterMask = 1;
        _world.convexSweepTest(&_caster, from, to, result);
        if (!result.hasHit()) {
            return false;
        }
        // The fraction is of the whole sweep: 0.06 means a distance of 3.
        distance = result.m_closestHitFraction * kCastDistance;
        nx = result.m_hitNormalWorld.x();
        nz = result.m_hitNormalWorld.z();
        return true;
    }
    void Place(std::size_t ball, float x, float z) {
        btCollisionObject* object = _objects[_firstBall + ball].get();
        // Changes the pose only; the broadphase takes it up in the next
        // performDiscreteCollisionDetection.
        object->getWorldTransform().setOrigin(btVector3(x, 0, z));
    }
    // Pairs with touching points now that had none at the previous call.
    long long DetectContacts() {
        _world.performDiscreteCollisionDetection();
        _now.clear();
        const int manifolds = _dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = _dispatcher.getManifoldByIndexInternal(m);
            // Bullet can keep a manifold for a pair whose bounds overlap while the shapes are
            // apart, so those without points are left out.
            if (manifold->getNumContacts() > 0) {
                _now.emplace_back(manifold->getBody0(), manifold->getBody1());
            }
        }
        // Sorted for the binary search of the next call, where this list serves as _before.
        std::sort(_now.begin(), _now.end());
        long long started = 0;
        for (const auto& pair : _now) {
            started += std::binary_search(_before.begin(), _before.end(), pair) ? 0 : 1;
        }
        // Swapping keeps both buffers' memory for later calls. At the first call _before is empty,
        // so each touching pair counts as a start.
        _before.swap(_now);
        return started;
    }

  private:
    void Add(std::unique_ptr<btCollisionShape> shape, float x, float z, int group, int mask) {
        auto object = std::make_unique<btCollisionObject>();
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(x, 0, z));
        object->setWorldTransform(transform);
        object->setCollisionShape(shape.get());
        _world.addCollisionObject(object.get(), group, mask);
        _shapes.push_back(std::move(shape));
        _objects.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    btSphereShape _caster;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::size_t _firstBall = 0;
    using Pair = std::pair<const void*, const void*>;
    std::vector<Pair> _now;
    std::vector<Pair> _before;
};

// Box2D's broadphase over the static boxes; casts and overlaps are Box2D's shape functions.
class Box2DQueries {
  public:
    // Only boxes and walls become bodies; balls are just positions in _x and _z, tested with one
    // shared circle shape. Each contact list starts with null entries.
    explicit Box2DQueries(int balls) : _world(b2Vec2(0.0f, 0.0f)), _x(balls), _z(balls), _contacts(balls) {
        for (const Rect& rect : SceneRects()) {
            b2BodyDef def;
            def.position.Set(rect.x, rect.z);
            b2Body* body = _world.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(rect.hx, rect.hz);
            _fixtures.push_back(body->CreateFixture(&box, 0.0f));
        }
        _caster.m_radius = kCastRadius;
        _ball.m_radius = kBallRadius;
    }
    bool Cast(float x, float z, float dx, float dz, float& distance, float& nx, float& nz) {
        const b2Vec2 from(x, z);
        const b2Vec2 translation(dx * kCastDistance, dz * kCastDistance);
        b2AABB box;
        // Bounds of the whole sweep widened by the caster's radius. From (3, 0) straight up they
        // run from (2.7, -0.3) to (3.3, 50.3), so each box on the way becomes a candidate.
        box.lowerBound = b2Min(from, from + translation) - b2Vec2(kCastRadius, kCastRadius);
        box.upperBound = b2Max(from, from + translation) + b2Vec2(kCastRadius, kCastRadius);
        Gather gather;
        _world.QueryAABB(&gather, box);
        // Lambda of a hit lies between 0 and 1, so 2 stands for no hit yet, and the check after
        // the loop tells a miss from a hit at the very end.
        float best = 2.0f;
        b2Transform start;
        start.Set(from, 0.0f);
        for (b2Fixture* fixture : gather.found) {
            b2ShapeCastInput input;
            input.proxyA.Set(fixture->GetShape(), 0);
            input.proxyB.Set(&_caster, 0);
            input.transformA = fixture->GetBody()->GetTransform();
            input.transformB = start;
            input.translationB = translation;
            b2ShapeCastOutput output;
            // The query returns candidates in no useful order, so each is swept and the nearest
            // one keeps its normal.
            if (b2ShapeCast(&output, &input) && output.lambda < best) {
                best = output.lambda;
                nx = output.normal.x;
                nz = output.normal.y;
            }
        }
        if (best > 1.0f) {
            return false;
        }
        distance = best * kCastDistance;
        return true;
    }
    void Place(std::size_t ball, float x, float z) {
        _x[ball] = x;
        _z[ball] = z;
    }
    // Compares each ball's overlaps with those of its previous call and counts the new ones. It
    // reads the positions left by Place.
    long long DetectContacts() {
        long long started = 0;
        Gather gather;
        for (std::size_t i = 0; i < _x.size(); ++i) {
            gather.found.clear();
            b2AABB box;
            box.lowerBound.Set(_x[i] - kBallRadius, _z[i] - kBallRadius);
            box.upperBound.Set(_x[i] + kBallRadius, _z[i] + kBallRadius);
            _world.QueryAABB(&gather, box);
            b2Transform at;
            at.Set(b2Vec2(_x[i], _z[i]), 0.0f);
            // Four slots suit the grid, where a ball at the crossing of two gaps can reach four
            // boxes. Overlaps beyond four are not recorded.
            std::array<const b2Fixture*, 4> now{};
            std::size_t count = 0;
            for (b2Fixture* fixture : gather.found) {
                // The bounds query only narrows the field, as Box2D's tree stores enlarged boxes;
                // the exact shape test decides.
                if (count < now.size() && b2TestOverlap(fixture->GetShape(), 0, &_ball, 0,
                                                        fixture->GetBody()->GetTransform(), at)) {
                    now[count++] = fixture;
                }
            }
            // A reference to the stored list, so the comparison must finish before the list is
            // overwritten below.
            const auto& before = _contacts[i];
            for (std::size_t k = 0; k < count; ++k) {
                started += std::find(before.begin(), before.end(), now[k]) == before.end() ? 1 : 0;
            }
            _contacts[i] = now;
        }
        return started;
    }

  private:
    struct Gather : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* fixture) override {
            found.push_back(fixture);
            // Returning true lets the query go on; false would end it at the first fixture.
            return true;
        }
    };

    b2World _world;
    std::vector<b2Fixture*> _fixtures;
    b2CircleShape _caster;
    b2CircleShape _ball;
    std::vector<float> _x, _z;
    std::vector<std::array<const b2Fixture*, 4>> _contacts;
};

// ---- the benchmarks ------------------------------------------------------------------------------------

void BM_Ours(benchmark::State& state) {
    // Declared before the field, so the folders are still there when the field is destroyed.
    bench::TempFolders folders;
    bench::BallField field(static_cast<int>(state.range(0)));
    Measure(state, "ours", [&] { field.Frame(); });
}
BENCHMARK(BM_Ours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BulletBodies(benchmark::State& state) {
    BulletBodies world(static_cast<int>(state.range(0)));
    Measure(state, "bullet_bodies", [&] { world.Frame(); });
}
BENCHMARK(BM_BulletBodies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Box2DBodies(benchmark::State& state) {
    Box2DBodies world(static_cast<int>(state.range(0)));
    Measure(state, "box2d_bodies", [&] { world.Frame(); });
}
BENCHMARK(BM_Box2DBodies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BulletCasts(benchmark::State& state) {
    CastMovers<BulletQueries> movers(static_cast<int>(state.range(0)));
    Measure(state, "bullet_casts", [&] { movers.Frame(); });
    // Counts from construction on, warm-up frames included, so it grows with the number of frames
    // run and is not a rate.
    state.counters["contact_starts"] = static_cast<double>(movers.contactStarts);
}
BENCHMARK(BM_BulletCasts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Box2DCasts(benchmark::State& state) {
    CastMovers<Box2DQueries> movers(static_cast<int>(state.range(0)));
    Measure(state, "box2d_casts", [&] { movers.Frame(); });
    state.counters["contact_starts"] = static_cast<double>(movers.contactStarts);
}
BENCHMARK(BM_Box2DCasts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Does no timing of its own: the loop is there because the library expects one, and the results
// are the counters.
void BM_PeerRatios(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Medians());
    }
    // Creates an empty entry if the game's benchmark was filtered out, before the iteration
    // begins; the count check below then leaves out the ratios.
    const auto& ours = Medians()["ours"];
    for (const auto& [name, medians] : Medians()) {
        if (name == "ours") {
            continue;
        }
        for (const auto& [balls, median] : medians) {
            if (ours.count(balls) != 0) {
                // For example, 3 ms against the game's 2 ms at 10,000 balls gives 1.5 under a name
                // ending in 10k; above 1 the peer is slower.
                state.counters[name + "_over_ours_" + std::to_string(balls / 1000) + "k"] =
                    median / ours.at(balls);
            }
        }
    }
}
// Registered last, since benchmarks run in registration order by default and the medians must
// already be stored.
BENCHMARK(BM_PeerRatios)->Iterations(1);

}  // namespace
}  // namespace volley
