#pragma once
// The small pitch changes that keep a sound heard many times in a row from sounding mechanical: each
// Next() is a playback speed within 1 +- Spread, at least MinStep away from the one before, so that two
// hits in a row never sound alike.
//
// The draws come from a generator of the jitter's own with a fixed seed, never from the game's random
// source: the sound varies while the game's own draws, and with them seeded runs and replays, stay as
// they are.
#include <cstdint>

namespace volley {

class PitchJitter {
  public:
    static constexpr float Spread = 0.05f;
    static constexpr float MinStep = 0.015f;

    explicit PitchJitter(std::uint32_t seed = 0x9e3779b9u) : _state(seed == 0 ? 1u : seed) {}

    float Next();

  private:
    float Uniform();  // in [0, 1)

    std::uint32_t _state;
    float _last = 0.0f;  // offset from 1 of the latest pitch
};

}  // namespace volley
