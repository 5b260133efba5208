#include "platform/render/particles_at.h"

#include <algorithm>
#include <cmath>

#include "platform/render/particle_system.h"

namespace volley {
namespace {

// A fraction in [0, 1) made from a particle's number and the burst's seed (a small integer hash), so
// the spread looks random but is the same for every frame of one burst.
float Fraction(unsigned seed, unsigned particle, unsigned channel) {
    unsigned h = seed ^ (particle * 0x9E3779B9u) ^ (channel * 0x85EBCA6Bu);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void AppendParticlesAt(const ParticleSystem& system, float time, const Vector3& origin, const Color& base,
                       std::vector<ParticleDraw>& out) {
    const int count = std::max(0, system.emissionCount());
    const float life =
        std::max(0.05f, std::max(0.0f, system.duration()) + std::max(0.0f, system.startLifetime()));
    const float drag = std::max(0.0f, system.drag());
    // Distance covered per unit of speed: v (1 - e^(-k t)) / k under drag k, v t without.
    const float reach = drag > 1e-4f ? (1.0f - std::exp(-drag * time)) / drag : time;
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<unsigned>(i);
        const float lifetime = life * (0.6f + 0.4f * Fraction(system.seed(), n, 0));
        const float age = time / lifetime;
        if (age >= 1.0f) {
            continue;
        }
        const float angle = 6.2831853f * (static_cast<float>(i) + 0.8f * Fraction(system.seed(), n, 1)) /
                            static_cast<float>(std::max(1, count));
        const float rise = 0.15f + 0.5f * Fraction(system.seed(), n, 2);
        const float speed = system.startSpeed() * (0.3f + 0.7f * Fraction(system.seed(), n, 3));
        const Vector3 direction = glm::normalize(Vector3(std::cos(angle), rise, std::sin(angle)));
        const Color tint = Mix(system.startColor(), system.endColor(), age);
        out.push_back(
            ParticleDraw{origin + direction * (speed * reach),
                         system.startSize() + (system.endSize() - system.startSize()) * age,
                         Color{tint.r * base.r, tint.g * base.g, tint.b * base.b, tint.a * base.a}});
    }
}

}  // namespace volley
