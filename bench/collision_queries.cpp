// Sphere casts (radius 0.3, as the balls cast) over a full field, ours (in the form the game casts with,
// which fills a hit) against Bullet's convexSweepTest on the same casts, and contact detection with many
// moving balls on a layer that ignores itself. BM_SphereCastRatio reports Bullet's time per cast over ours
// from the two cast runs before it in the same process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "tests/platform/physics/bullet_mirror.h"
#include "tests/platform/physics/field_fixture.h"

namespace volley {
namespace {

constexpr float kRadius = 0.3f;
constexpr float kMaxDistance = 50.0f;
constexpr int kBallLayer = 8;
constexpr int kFieldLayer = 10;

struct Cast {
    Vector3 origin;
    Vector3 direction;
};

// 7 rows of 8 items of every shape inside the four walls, in both worlds, and 4096 flat casts from free
// places in the field in random directions.
struct Field {
    PhysicsWorld world;
    testing::BulletMirror mirror;
    std::vector<Cast> casts;

    Field() {
        for (const testing::FieldItem& item : testing::MakeField(7, false)) {
            ColliderDesc desc;
            desc.shape = item.shape;
            desc.pose = item.pose;
            desc.layer = kFieldLayer;
            world.Add(desc);
            mirror.Add(item.shape, item.pose);
        }
        RandomGenerator random(42);
        std::vector<ColliderHandle> touching;
        while (casts.size() < 4096) {
            const Vector3 origin(random.NextFloat(-0.2f, 7.2f), 0.0f, random.NextFloat(-0.2f, 24.2f));
            world.OverlapSphere(origin, kRadius + 1e-3f, touching);
            if (!touching.empty()) {
                continue;
            }
            const float angle = random.NextFloat(0.0f, 6.2831853f);
            casts.push_back({origin, Vector3(std::cos(angle), 0.0f, std::sin(angle))});
        }
    }
};

Field& SharedField() {
    static Field field;
    return field;
}

// Seconds per cast of the latest run of each cast benchmark, for the ratio below.
double& OursPerCast() {
    static double seconds = 0.0;
    return seconds;
}
double& BulletPerCast() {
    static double seconds = 0.0;
    return seconds;
}
double SecondsPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_SphereCastOurs(benchmark::State& state) {
    Field& field = SharedField();
    const QueryFilter filter{LayerMask(1u << kFieldLayer)};
    std::size_t i = 0;
    CastHit hit;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const Cast& cast = field.casts[i++ & 4095];
        benchmark::DoNotOptimize(
            field.world.SphereCast(cast.origin, kRadius, cast.direction, kMaxDistance, filter, hit));
        benchmark::DoNotOptimize(hit);
    }
    OursPerCast() = SecondsPerIteration(start, state);
    state.SetItemsProcessed(state.iterations());
    // How well the answers agree with Bullet's (whose sweep stops up to 0.001 short of contact).
    int bothHit = 0;
    int sameHitOrMiss = 0;
    int within1e4 = 0;
    int within1e3 = 0;
    for (const Cast& cast : field.casts) {
        const auto ours = field.world.SphereCast(cast.origin, kRadius, cast.direction, kMaxDistance, filter);
        const auto theirs = field.mirror.SphereCast(cast.origin, kRadius, cast.direction, kMaxDistance);
        sameHitOrMiss += ours.has_value() == theirs.has_value() ? 1 : 0;
        if (ours && theirs) {
            ++bothHit;
            const float gap = std::abs(ours->distance - theirs->distance);
            within1e4 += gap <= 1e-4f ? 1 : 0;
            within1e3 += gap <= 1e-3f ? 1 : 0;
        }
    }
    const double casts = static_cast<double>(field.casts.size());
    state.counters["sameHitOrMiss"] = sameHitOrMiss / casts;
    state.counters["within1e-4"] = bothHit > 0 ? within1e4 / static_cast<double>(bothHit) : 0.0;
    state.counters["within1e-3"] = bothHit > 0 ? within1e3 / static_cast<double>(bothHit) : 0.0;
}
BENCHMARK(BM_SphereCastOurs);

void BM_SphereCastBullet(benchmark::State& state) {
    Field& field = SharedField();
    std::size_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const Cast& cast = field.casts[i++ & 4095];
        benchmark::DoNotOptimize(field.mirror.SphereCast(cast.origin, kRadius, cast.direction, kMaxDistance));
    }
    BulletPerCast() = SecondsPerIteration(start, state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereCastBullet);

// How many times faster our casts are than Bullet's, from the runs just before it in the same process.
void BM_SphereCastRatio(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(OursPerCast());
    }
    if (OursPerCast() <= 0.0 || BulletPerCast() <= 0.0) {
        state.SkipWithError("run BM_SphereCastOurs and BM_SphereCastBullet first");
        return;
    }
    state.counters["bullet_over_ours"] = BulletPerCast() / OursPerCast();
}
BENCHMARK(BM_SphereCastRatio)->Iterations(1);

// One physics step with N balls in flight: every ball moves (SetPose), then the contacts are detected.
void BM_DetectContacts(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    PhysicsWorld world;
    for (const testing::FieldItem& item : testing::MakeField(7, false)) {
        ColliderDesc desc;
        desc.shape = item.shape;
        desc.pose = item.pose;
        desc.layer = kFieldLayer;
        world.Add(desc);
    }
    world.IgnoreLayerCollision(kBallLayer, kBallLayer);
    RandomGenerator random(7);
    struct Ball {
        ColliderHandle handle;
        Vector3 position;
        Vector3 velocity;
    };
    std::vector<Ball> balls;
    for (int i = 0; i < count; ++i) {
        ColliderDesc desc;
        desc.shape = ColliderShape::Sphere(kRadius);
        desc.pose = {Vector3(random.NextFloat(0.0f, 7.0f), 0.0f, random.NextFloat(0.0f, 24.0f)), 0.0f};
        desc.layer = kBallLayer;
        desc.hasRigidBody = true;
        const float angle = random.NextFloat(0.0f, 6.2831853f);
        balls.push_back(
            {world.Add(desc), desc.pose.position, 0.4f * Vector3(std::cos(angle), 0.0f, std::sin(angle))});
    }
    std::vector<ContactEvent> events;
    std::size_t reported = 0;
    for (auto _ : state) {
        for (Ball& ball : balls) {
            ball.position += ball.velocity;  // 20 units/s over a 0.02 s step
            if (ball.position.x < 0.0f || ball.position.x > 7.0f) {
                ball.velocity.x = -ball.velocity.x;
            }
            if (ball.position.z < 0.0f || ball.position.z > 24.0f) {
                ball.velocity.z = -ball.velocity.z;
            }
            world.SetPose(ball.handle, {ball.position, 0.0f});
        }
        events.clear();
        world.DetectContacts(events);
        reported += events.size();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["eventsPerStep"] = static_cast<double>(reported) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DetectContacts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace volley
