#pragma once
// Where audio sources send their sounds: the back end that turns clips into sound. Headless runs (the
// default) use the silent output, which only counts what it was given; the desktop back end installs a
// device output that mixes the clips' samples.
//
// A voice is one playing clip. Play starts one and returns its handle; the voice plays to the clip's end,
// overlapping whatever else plays, unless Stop ends it first (with a short fade, never a click). A handle
// is never reused, so stopping a voice that has ended, or an empty handle, does nothing.
//
// A voice belongs to a mixer group (an exposed mixer parameter, see AudioMixer::Group), and sounds at
// its own gain times its group's gain. The group gain is read while the voice plays: SetGroupGain
// changes voices already playing, not only later ones. Group NoAudioGroup has gain 1 for good.
// Main thread only; a device output hands the calls on to its own thread (see its header).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace volley {

class AudioClip;

using AudioGroup = int;
constexpr AudioGroup NoAudioGroup = 0;

class VoiceHandle {
  public:
    constexpr VoiceHandle() = default;
    constexpr explicit VoiceHandle(std::uint32_t id) : _id(id) {}
    constexpr std::uint32_t id() const { return _id; }
    constexpr explicit operator bool() const { return _id != 0; }
    friend constexpr bool operator==(VoiceHandle, VoiceHandle) = default;

  private:
    std::uint32_t _id = 0;  // 0: no voice
};

class IAudioOutput {
  public:
    virtual ~IAudioOutput() = default;
    // `gain` is linear, 0 (silent) to 1 and above: the source's volume, without its group's gain. An
    // empty handle when the output could not take the voice. `rate` is the playback speed (1 plays the
    // clip as it was made; 1.05 plays it 5 % faster and higher, and shorter).
    virtual VoiceHandle Play(const AudioClip& clip, float gain, AudioGroup group, float rate) = 0;
    virtual void Stop(VoiceHandle voice) = 0;
    // Linear gain, 0 and above.
    virtual void SetGroupGain(AudioGroup group, float gain) = 0;
};

class SilentAudioOutput : public IAudioOutput {
  public:
    VoiceHandle Play(const AudioClip& clip, float gain, AudioGroup group, float rate) override;
    void Stop(VoiceHandle voice) override;
    void SetGroupGain(AudioGroup group, float gain) override;

    std::size_t played() const { return _played; }
    std::size_t stopped() const { return _stopped; }
    // 1 for a group that was never set.
    float GroupGain(AudioGroup group) const;

  private:
    std::size_t _played = 0;
    std::size_t _stopped = 0;
    std::uint32_t _lastVoice = 0;
    std::map<AudioGroup, float> _groupGains;
};

namespace AudioOutput {

// The installed output; the silent one unless another was installed.
IAudioOutput& Current();
// Installs another output (the desktop device, or a recording output in tests) and gives it the current
// gain of every mixer group; nullptr restores the silent one.
void Install(std::shared_ptr<IAudioOutput> output);

}  // namespace AudioOutput
}  // namespace volley
