/*
 * Turns started clips into one limited output buffer, using a fixed table of voices in which a
 * null clip pointer marks a free slot. Starting, stopping and setting group gains only edit this
 * state; sound is made when Mix runs. Mix clears the buffer, then goes block by block, first
 * moving the group gains and then adding in each busy voice. The limiter runs last, over the whole
 * sum. A voice taken over keeps the new clip in its waiting slot until its fade ends, and the
 * mixing loop then switches to it.
 */
#include "platform/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace volley {
namespace {

float SafeGain(float gain) {
    return gain > 0.0f ? std::min(gain, VoiceMixer::MaxGain) : 0.0f;  // NaN counts as 0
}

// NaN is caught before the clamp, because its comparisons with NaN are all false and would let it
// through.
double SafeRate(float rate) {
    if (!(rate == rate)) {  // NaN
        return 1.0;
    }
    return static_cast<double>(std::clamp(rate, VoiceMixer::MinRate, VoiceMixer::MaxRate));
}

// At least 1, since both results are used as divisors. At 48000 frames a second, 0.002 s gives 96
// frames; at 100 it would give 0 without the minimum.
std::size_t FramesOf(float seconds, int sampleRate) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(seconds * static_cast<float>(sampleRate)));
}

}  // namespace

// The frame counts and the limiter read _sampleRate after it has been raised to at least 1, which
// relies on its being declared before them in the class.
VoiceMixer::VoiceMixer(int sampleRate, int channels)
    : _sampleRate(std::max(sampleRate, 1)),
      _channels(std::max(channels, 1)),
      _fadeFrames(FramesOf(FadeSeconds, _sampleRate)),
      _glideFrames(FramesOf(GainGlideSeconds, _sampleRate)),
      _limiter(_sampleRate) {}

void VoiceMixer::Start(std::uint32_t id, const std::vector<float>* samples, float gain, AudioGroup group,
                       float rate) {
    if (samples == nullptr || samples->empty()) {
        return;
    }
    // Gain, group and rate are brought into range once here, so the mixing loop can index and
    // multiply without checking them again.
    const VoiceStart start{id, samples, SafeGain(gain), GroupIndex(group), SafeRate(rate)};
    // Which busy voice to take: one that is fading out with nothing waiting ends anyway, so nothing is cut;
    // else the one that started first; a voice that already has a start waiting is the last resort.
    auto rank = [](const Voice& voice) {
        return voice.stopping ? (voice.waiting.samples == nullptr ? 0 : 2) : 1;
    };
    Voice* taken = nullptr;
    for (Voice& voice : _voices) {
        if (voice.playing.samples == nullptr) {
            Begin(voice, start);
            return;
        }
        if (taken == nullptr || rank(voice) < rank(*taken) ||
            (rank(voice) == rank(*taken) && voice.order < taken->order)) {
            taken = &voice;
        }
    }
    // A voice already fading keeps its remaining count: setting it back to the full length would
    // make the level jump up again.
    if (!taken->stopping) {
        taken->stopping = true;
        taken->stopLeft = _fadeFrames;
    }
    taken->waiting = start;
}

void VoiceMixer::Stop(std::uint32_t id) {
    // An empty waiting slot has id 0 too, so without this check 0 would match the first voice that
    // has nothing waiting.
    if (id == 0) {
        return;
    }
    for (Voice& voice : _voices) {
        // A waiting clip has made no sound yet, so it is dropped without a fade, and the clip
        // before it goes on fading out.
        if (voice.waiting.id == id) {
            voice.waiting = {};
            return;
        }
        if (voice.playing.samples != nullptr && voice.playing.id == id) {
            if (!voice.stopping) {
                voice.stopping = true;
                voice.stopLeft = _fadeFrames;
            }
            return;
        }
    }
}

void VoiceMixer::SetGroupGain(AudioGroup group, float gain) {
    const int index = GroupIndex(group);
    if (index == 0) {
        return;
    }
    Group& g = _groups[static_cast<std::size_t>(index)];
    g.target = SafeGain(gain);
    // Only clips being played count; one still waiting does not hold back the immediate change.
    const bool sounding = std::any_of(_voices.begin(), _voices.end(), [index](const Voice& v) {
        return v.playing.samples != nullptr && v.playing.group == index;
    });
    if (!sounding) {
        g.current = g.target;
    }
    // The step has no sign; Mix picks the direction. From 1 to 0.5 over 240 frames it is about
    // 0.0021. A change in mid-glide starts from the current gain and takes the full glide time
    // again.
    g.step = std::fabs(g.target - g.current) / static_cast<float>(_glideFrames);
}

int VoiceMixer::activeVoices() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [](const Voice& v) { return v.playing.samples != nullptr; }));
}

void VoiceMixer::Begin(Voice& voice, const VoiceStart& start) {
    voice.playing = start;
    voice.position = 0;
    voice.fraction = 0.0;
    // A clip of 10 samples gets edges of at most 5, so the fade in and the fade out do not
    // overlap.
    voice.edgeFrames = std::min(_fadeFrames, start.samples->size() / 2);
    voice.stopping = false;
    voice.stopLeft = 0;
    // Counted when the clip really begins, so one that had to wait ranks by its takeover and not
    // by its Start call.
    voice.order = ++_started;
    voice.waiting = {};
}

void VoiceMixer::Finish(Voice& voice) {
    if (voice.waiting.samples != nullptr) {
        // Passes a copy, because Begin clears voice.waiting while it still holds a reference to
        // its argument.
        Begin(voice, VoiceStart(voice.waiting));
    } else {
        voice = Voice{};
    }
}

void VoiceMixer::Mix(float* out, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(_channels);
    std::fill(out, out + frames * channels, 0.0f);
    std::array<float, MaxGroups> from{};
    std::array<float, MaxGroups> to{};
    from[0] = to[0] = 1.0f;
    for (std::size_t done = 0; done < frames; done += BlockFrames) {
        const std::size_t n = std::min(BlockFrames, frames - done);
        // Gains move once per block, before the voices, so voices of one group share the same
        // ramp. With a step of 0.5/240 down from 1, a block of 64 frames ends at about 0.867; the
        // min and max stop the glide at its target.
        for (std::size_t g = 1; g < _groups.size(); ++g) {
            Group& group = _groups[g];
            from[g] = group.current;
            const float move = group.step * static_cast<float>(n);
            group.current = group.current < group.target ? std::min(group.target, group.current + move)
                                                         : std::max(group.target, group.current - move);
            to[g] = group.current;
        }
        for (Voice& voice : _voices) {
            if (voice.playing.samples != nullptr) {
                MixVoice(voice, out + done * channels, n, from, to);
            }
        }
    }
    _limiter.Process(out, frames, _channels);
}

void VoiceMixer::MixVoice(Voice& voice, float* out, std::size_t frames,
                          const std::array<float, MaxGroups>& from, const std::array<float, MaxGroups>& to) {
    const auto channels = static_cast<std::size_t>(_channels);
    const float fade = static_cast<float>(_fadeFrames);
    std::size_t f = 0;
    // A voice that ends here may hand over to the clip waiting for it, which goes on in the same frames.
    while (f < frames && voice.playing.samples != nullptr) {
        const std::vector<float>& samples = *voice.playing.samples;
        const std::size_t length = samples.size();
        const std::size_t edge = voice.edgeFrames;
        const auto group = static_cast<std::size_t>(voice.playing.group);
        const float startGain = voice.playing.gain * from[group];
        // The ramp follows the frame's place in the block, not in the clip, so a clip that takes
        // over halfway joins it at the right gain.
        const float gainStep = voice.playing.gain * (to[group] - from[group]) / static_cast<float>(frames);
        for (; f < frames; ++f) {
            // Tested before any sample is read, and with >= because a fast rate can step past the
            // end. The break leaves f as it is, so a waiting clip fills this same frame.
            if (voice.position >= length || (voice.stopping && voice.stopLeft == 0)) {
                Finish(voice);
                break;
            }
            // Where in the clip, between frames too (whole frames at a rate of 1, so exact).
            const double at = static_cast<double>(voice.position) + voice.fraction;
            const double toEnd = static_cast<double>(length - 1) - at;
            const auto edges = static_cast<double>(edge);
            float envelope = 1.0f;
            if (at < edges) {
                envelope = static_cast<float>(at) / static_cast<float>(edge);
            }
            // The last sample has toEnd 0 and is silent; between it and the end toEnd is negative,
            // hence the max with 0. With an edge of 96, a point 24 frames from the end gets 0.25.
            if (toEnd < edges) {
                envelope =
                    std::min(envelope, std::max(0.0f, static_cast<float>(toEnd)) / static_cast<float>(edge));
            }
            // Multiplied onto the edge fade, so the stop starts from the present level: the first
            // factor is 1, the last 1 / fade, and the next pass ends the voice.
            if (voice.stopping) {
                envelope *= static_cast<float>(voice.stopLeft) / fade;
                --voice.stopLeft;
            }
            float sample = samples[voice.position];
            if (voice.fraction > 0.0) {
                // Between two frames; past the last one the clip goes on towards silence.
                const float next = voice.position + 1 < length ? samples[voice.position + 1] : 0.0f;
                sample += static_cast<float>(voice.fraction) * (next - sample);
            }
            const float x = sample * envelope * (startGain + gainStep * static_cast<float>(f));
            if (voice.playing.rate == 1.0) {
                ++voice.position;
            } else {
                // The whole part moves the position and the rest stays below 1: a fraction of 0.75
                // at rate 1.5 makes 2.25, so 2 frames on and 0.25 left.
                voice.fraction += voice.playing.rate;
                const double whole = std::floor(voice.fraction);
                voice.position += static_cast<std::size_t>(whole);
                voice.fraction -= whole;
            }
            float* frame = out + f * channels;
            for (std::size_t c = 0; c < channels; ++c) {
                frame[c] += x;
            }
        }
    }
}

}  // namespace volley
