#pragma once
// A sound emitter on a scene object. PlayOneShot starts a clip once; one-shots of a source overlap
// freely (each plays to its end whatever else the source plays). The gain a clip is played at is
// volume x the call's volume scale x the level of the source's mixer parameter (see AudioMixer::Gain),
// and 0 when the source is muted. The mixer's part is live: the voice is in the parameter's output
// group, so a later change of the parameter reaches it while it plays. A disabled source, or one on an
// inactive object, plays nothing. The handle PlayOneShot returns can end the voice early (Stop).
//
// Sound runs in real time: a one-shot sounds for its clip's length of unscaled time, whatever the time
// scale. Every one-shot is recorded (the most recent ones) with the clip, the game time and the gain,
// for tests and run reports; counts per clip cover the whole run. Main thread only.
//
// Pitch: a one-shot may play faster or slower than its clip was made (its playback speed, higher and
// shorter above 1), within the mixer's MinRate..MaxRate; 1, the default, plays the clip as it is.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/history_ring.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class AudioSource : public Component {
  public:
    struct OneShot {
        const AudioClip* clip = nullptr;
        double time = 0.0;      // scaled game time when it started
        double realTime = 0.0;  // unscaled time when it started
        float gain = 0.0f;      // with the mixer's gain at the start
        float pitch = 1.0f;     // playback speed
    };
    static constexpr std::size_t HistoryLimit = 1024;

    AudioSource() = default;
    // A clone starts with no record of what the original played.
    AudioSource(const AudioSource& other)
        : Component(other),
          _volume(other._volume),
          _mute(other._mute),
          _mixer(other._mixer),
          _mixerParameter(other._mixerParameter) {}

    // A null clip plays nothing (and is reported as an error, as a missing clip in the scene is); the
    // handle is empty when nothing was played.
    VoiceHandle PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f, float pitch = 1.0f);
    // Ends a voice this source (or any) started; nothing for an ended voice or an empty handle.
    void Stop(VoiceHandle voice);

    float volume() const { return _volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    bool mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    AudioMixer* mixer() const { return _mixer; }
    const std::string& mixerParameter() const { return _mixerParameter; }
    void SetMixer(AudioMixer* mixer, std::string parameter) {
        _mixer = mixer;
        _mixerParameter = std::move(parameter);
    }

    // One-shots still sounding now.
    int voiceCount() const;
    // The latest one-shots, oldest first (at most HistoryLimit).
    const HistoryRing<OneShot, HistoryLimit>& played() const { return _played; }
    // One-shots of a clip since the source was created.
    std::size_t PlayCount(const AudioClip* clip) const;
    std::size_t PlayCount() const { return _playCount; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("volume", &AudioSource::_volume)
            .Field("mute", &AudioSource::_mute)
            .Field("mixer", &AudioSource::_mixer)
            .Field("mixerParameter", &AudioSource::_mixerParameter);
    }

  private:
    float _volume = 1.0f;
    bool _mute = false;
    AudioMixer* _mixer = nullptr;
    std::string _mixerParameter;

    HistoryRing<OneShot, HistoryLimit> _played;
    std::map<const AudioClip*, std::size_t> _counts;
    std::size_t _playCount = 0;
    std::vector<double> _voicesEndAt;  // unscaled end times of the one-shots that may still sound
};

}  // namespace volley
