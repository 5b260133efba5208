/*
 * Tracks only when an effect started and whether its time is up. Nothing ticks: a non-looping
 * effect ends because isPlaying() compares the clock with _startedAt, while _playing stays set
 * until Stop().
 */
#include "platform/render/particle_system.h"

#include <algorithm>

#include "platform/scene/time.h"

namespace volley {
namespace {

// Frame times are float sums: 60 frames of 1/60 s must count as the full second.
constexpr double TimeTolerance = 1e-6;

}  // namespace

double ParticleSystem::Now() const {
    return _useUnscaledTime ? Time::unscaledTime() : Time::time();
}

void ParticleSystem::Play() {
    _playing = true;
    _startedAt = Now();
    // Multiplying by an odd number modulo 2^32 keeps seeds distinct until _plays wraps.
    _seed = ++_plays * 2654435761u;
}

void ParticleSystem::Stop() {
    _playing = false;
}

bool ParticleSystem::isPlaying() const {
    if (!_playing) {
        return false;
    }
    if (_loop) {
        return true;
    }
    const double total = static_cast<double>(std::max(0.0f, _duration)) + std::max(0.0f, _startLifetime);
    // With a total of 1.5 s, 1.4999995 s elapsed already counts as finished.
    return Now() - _startedAt + TimeTolerance < total;
}

float ParticleSystem::time() const {
    return _playing ? static_cast<float>(Now() - _startedAt) : 0.0f;
}

void ParticleSystem::OnEnable() {
    if (_playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Stop();
}

}  // namespace volley
