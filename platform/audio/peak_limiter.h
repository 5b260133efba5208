#pragma once
// A peak limiter for the final mix: where many voices add up past full scale it turns the whole frame
// down just enough, and then lets the level come back smoothly, instead of clipping each sample (which
// crackles). The gain drops at once on a loud frame (no look-ahead: a frame never leaves above the
// ceiling) and recovers with a release time constant, so a quiet mix passes unchanged. A frame that is
// not finite (a fault upstream) leaves as silence. One thread: the mixer's.
#include <cstddef>

namespace volley {

class PeakLimiter {
  public:
    static constexpr float Ceiling = 0.98f;
    static constexpr float ReleaseSeconds = 0.08f;

    explicit PeakLimiter(int sampleRate);

    // Limits `frames` interleaved frames of `channels` samples each, in place.
    void Process(float* samples, std::size_t frames, int channels);
    // The gain now: 1 when not limiting.
    float gain() const { return _gain; }

  private:
    float _gain = 1.0f;
    float _reduction = 0.0f;  // 1 - gain
    float _releaseFactor;     // how much of the reduction is left after a frame
};

}  // namespace volley
