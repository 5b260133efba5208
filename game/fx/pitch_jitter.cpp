#include "game/fx/pitch_jitter.h"

#include <cmath>

namespace volley {

float PitchJitter::Uniform() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state >> 8) / 16777216.0f;
}

float PitchJitter::Next() {
    // The band taken as a circle: a step from the latest pitch of at least MinStep either way round,
    // wrapped back into the band, is never closer than MinStep to it and still lands anywhere in it.
    const float width = 2.0f * Spread;
    const float step = MinStep + Uniform() * (width - 2.0f * MinStep);
    float offset = _last + Spread + step;  // from the bottom of the band
    offset = std::fmod(offset, width) - Spread;
    _last = offset;
    return 1.0f + offset;
}

}  // namespace volley
