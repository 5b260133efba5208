#pragma once
// The mixing core of a device output: a fixed set of voices, each a mono clip played from its start,
// summed in float into interleaved frames (every channel gets the same sample), then through the peak
// limiter. Nothing here allocates after construction, locks or calls the system, so it can run inside a
// device's callback; it is a plain class so that tests mix without a device.
//
// Clicks are avoided wherever a voice's level would jump: a clip fades in over its first FadeSeconds and
// out over its last (a clip shorter than two fades splits itself in halves), a stopped voice fades out
// over FadeSeconds from where it is, and a group gain change glides over GainGlideSeconds.
//
// Voices: at most MaxVoices at once. A start when every voice is busy takes over a voice that is fading
// out already, else the voice that started first, which then fades out (FadeSeconds); the new clip
// starts in its place when the fade ends. Only when every voice has a start waiting does a new start
// replace a waiting one (of the voice that started first).
//
// Rate: a voice plays its clip at a playback speed (1 unless asked), reading between two samples by
// linear interpolation; at 1 it plays the clip's samples unchanged. The fades are counted in the clip's
// frames, so a faster voice fades a little sooner. Rates are kept within MinRate..MaxRate.
//
// Groups: a voice sounds at its own gain times its group's gain, read as it plays. Groups are numbered
// from 1 below MaxGroups; group 0, and any number out of that range, has gain 1. A group with no voice
// sounding takes a new gain at once (there is nothing to glide).
//
// Clip samples are borrowed: they must stay unchanged and alive while a voice may play them. One thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/peak_limiter.h"

namespace volley {

class VoiceMixer {
  public:
    static constexpr int MaxVoices = 128;
    static constexpr int MaxGroups = 64;
    static constexpr float FadeSeconds = 0.002f;
    static constexpr float GainGlideSeconds = 0.005f;
    // The largest gain a voice or group takes; more is taken as this (a stray value must not blow up).
    static constexpr float MaxGain = 16.0f;
    // The slowest and fastest playback; a rate outside is taken as the nearest, a NaN as 1.
    static constexpr float MinRate = 0.25f;
    static constexpr float MaxRate = 4.0f;

    VoiceMixer(int sampleRate, int channels);

    // `id` names the voice for Stop; 0 is no voice. An empty clip starts nothing.
    void Start(std::uint32_t id, const std::vector<float>* samples, float gain, AudioGroup group,
               float rate = 1.0f);
    // Fades the voice out; nothing when no voice has that id.
    void Stop(std::uint32_t id);
    void SetGroupGain(AudioGroup group, float gain);
    // Writes `frames` interleaved frames (frames x channels samples), replacing what `out` held.
    void Mix(float* out, std::size_t frames);

    int sampleRate() const { return _sampleRate; }
    int channels() const { return _channels; }
    // Voices sounding or fading out.
    int activeVoices() const;
    std::size_t fadeFrames() const { return _fadeFrames; }
    std::size_t glideFrames() const { return _glideFrames; }
    const PeakLimiter& limiter() const { return _limiter; }

  private:
    struct VoiceStart {
        std::uint32_t id = 0;
        const std::vector<float>* samples = nullptr;
        float gain = 0.0f;
        int group = 0;
        double rate = 1.0;
    };
    struct Voice {
        VoiceStart playing;
        std::size_t position = 0;    // the clip's frame being played
        double fraction = 0.0;       // how far towards the next frame, 0 up to 1
        std::size_t edgeFrames = 0;  // length of the fade in and of the fade out
        std::size_t stopLeft = 0;    // frames of the stop fade still to go; 0 when not stopping
        bool stopping = false;
        std::uint64_t order = 0;  // start order, to find the oldest
        VoiceStart waiting;       // takes the voice once it has faded out
    };
    struct Group {
        float current = 1.0f;
        float target = 1.0f;
        float step = 0.0f;  // per frame, towards target
    };
    static constexpr std::size_t BlockFrames = 64;

    void Begin(Voice& voice, const VoiceStart& start);
    void Finish(Voice& voice);
    int GroupIndex(int group) const { return group > 0 && group < MaxGroups ? group : 0; }
    void MixVoice(Voice& voice, float* out, std::size_t frames, const std::array<float, MaxGroups>& from,
                  const std::array<float, MaxGroups>& to);

    int _sampleRate;
    int _channels;
    std::size_t _fadeFrames;
    std::size_t _glideFrames;
    std::array<Voice, MaxVoices> _voices{};
    std::array<Group, MaxGroups> _groups{};
    std::uint64_t _started = 0;
    PeakLimiter _limiter;
};

}  // namespace volley
