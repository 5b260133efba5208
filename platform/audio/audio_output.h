#pragma once
// Where audio sources send their sounds: the back end that turns a one-shot clip at a gain into sound.
// Headless runs (the default) use the silent output, which only counts what it was given; the desktop
// back end installs a device output that mixes the clips' samples. A one-shot is fire-and-forget:
// the output plays it to its end, overlapping whatever else plays. Main thread only.
#include <cstddef>
#include <memory>

namespace volley {

class AudioClip;

class IAudioOutput {
  public:
    virtual ~IAudioOutput() = default;
    // `gain` is linear, 0 (silent) to 1 and above; already includes the source's volume and its mixer.
    virtual void PlayOneShot(const AudioClip& clip, float gain) = 0;
};

class SilentAudioOutput : public IAudioOutput {
  public:
    void PlayOneShot(const AudioClip& clip, float gain) override;
    std::size_t played() const { return _played; }

  private:
    std::size_t _played = 0;
};

namespace AudioOutput {

// The installed output; the silent one unless another was installed.
IAudioOutput& Current();
// Installs another output (the desktop device, or a recording output in tests); nullptr restores the
// silent one.
void Install(std::shared_ptr<IAudioOutput> output);

}  // namespace AudioOutput
}  // namespace volley
