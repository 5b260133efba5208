/*
 * Turns a one-shot request into a voice on the current output, and keeps the source's own record
 * of it: history, counts and predicted end times. The voice count is worked out from those end
 * times and the unscaled clock, without asking the output.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_output.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/log.h"
#include "platform/scene/time.h"

namespace volley {

VoiceHandle AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale, float pitch) {
    if (clip == nullptr) {
        Debug::LogError(Describe() + ": PlayOneShot was called with no clip");
        return {};
    }
    if (!isActiveAndEnabled()) {
        return {};
    }
    const float sourceGain = _mute ? 0.0f : _volume * std::max(0.0f, volumeScale);
    float gain = sourceGain;
    AudioGroup group = NoAudioGroup;
    if (_mixer != nullptr && !_mixerParameter.empty()) {
        gain *= _mixer->Gain(_mixerParameter);
        group = _mixer->Group(_mixerParameter);
    }
    // NaN is the one value unequal to itself; clamp would let it through, so it becomes 1.
    const float rate = pitch == pitch ? std::clamp(pitch, VoiceMixer::MinRate, VoiceMixer::MaxRate) : 1.0f;
    const double now = Time::unscaledTime();
    _played.push_back(OneShot{clip, Time::time(), now, gain, rate});
    ++_counts[clip];
    ++_playCount;
    // Dropping ended voices at each play keeps the list from growing with every sound.
    std::erase_if(_voicesEndAt, [now](double end) { return end <= now; });
    // A 2.1 s clip at rate 1.05 ends after 2 s.
    _voicesEndAt.push_back(now + clip->length() / rate);
    // The output applies the group's gain itself, so it gets sourceGain: with volume 0.5 and mixer
    // gain 0.5, 0.25 is recorded but 0.5 is passed.
    return AudioOutput::Current().Play(*clip, sourceGain, group, rate);
}

void AudioSource::Stop(VoiceHandle voice) {
    AudioOutput::Current().Stop(voice);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
}

int AudioSource::voiceCount() const {
    const double now = Time::unscaledTime();
    return static_cast<int>(
        std::count_if(_voicesEndAt.begin(), _voicesEndAt.end(), [now](double end) { return end > now; }));
}

std::size_t AudioSource::PlayCount(const AudioClip* clip) const {
    auto it = _counts.find(clip);
    return it == _counts.end() ? 0 : it->second;
}

}  // namespace volley
