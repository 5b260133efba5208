#include "platform/audio/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace volley {

PeakLimiter::PeakLimiter(int sampleRate)
    : _releaseFactor(std::exp(-1.0f / (ReleaseSeconds * static_cast<float>(std::max(sampleRate, 1))))) {}

void PeakLimiter::Process(float* samples, std::size_t frames, int channels) {
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<std::size_t>(channels);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) {
            peak = std::max(peak, std::fabs(frame[c]));
        }
        if (!std::isfinite(peak)) {
            std::fill(frame, frame + channels, 0.0f);
            continue;
        }
        // The release works on the reduction below 1, which shrinks by a factor each frame: adding a small
        // step to the gain instead would stall short of 1 where the step drops below float precision.
        _reduction = _reduction * _releaseFactor;
        if (_reduction < 1e-6f) {
            _reduction = 0.0f;
        }
        _gain = 1.0f - _reduction;
        if (peak * _gain > Ceiling) {
            _gain = Ceiling / peak;
            _reduction = 1.0f - _gain;
        }
        if (_gain < 1.0f) {
            for (int c = 0; c < channels; ++c) {
                frame[c] *= _gain;
            }
        }
    }
}

}  // namespace volley
