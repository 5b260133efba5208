#pragma once
// An audio output that mixes real samples, split between two threads: the main thread calls the
// IAudioOutput operations, the device's thread calls Render for each buffer the device wants. A device
// back end (the SDL output) owns one and calls Render from its callback; tests call Render themselves.
//
// Threads: IAudioOutput calls and Preload on one thread (the main thread); Render on one other thread
// (or the same one, in tests). Neither ever waits for the other: Play and Stop go through the lock-free
// command queue (audio_command_queue.h), group gains through one atomic value per group.
// Ordering: commands take effect in the order they were made, all those made before a Render begins
// being in effect from its first frame (up to MaxCommandsPerRender of them; more wait for the next one).
// A group gain is the latest value set when a Render begins, reached over the mixer's short glide.
// Full queue: Play refuses the voice and returns an empty handle, Stop is dropped (the voice plays to its
// end); both are counted in refused(). Neither blocks.
// Latency: a command waits at most for the Render in progress to end, so it is heard within one device
// buffer of being made, plus the device's own buffering.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/audio/audio_command_queue.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/clip_bank.h"
#include "platform/audio/voice_mixer.h"

namespace volley {

class MixingAudioOutput : public IAudioOutput {
  public:
    static constexpr std::size_t MaxCommandsPerRender = 4096;

    MixingAudioOutput(int sampleRate, int channels, std::filesystem::path dataFolder,
                      ClipFileLoader loader = {});

    // Main thread.
    VoiceHandle Play(const AudioClip& clip, float gain, AudioGroup group, float rate) override;
    void Stop(VoiceHandle voice) override;
    void SetGroupGain(AudioGroup group, float gain) override;
    // Makes the samples of every clip in the clip library now, so that a first play costs nothing.
    void Preload();
    // The samples a clip plays (made now if they were not yet).
    const std::vector<float>& Samples(const AudioClip& clip) { return *_clips.Samples(clip); }
    std::size_t refused() const { return _refused; }

    // Device thread: fills `frames` interleaved frames of channels() float samples.
    void Render(float* out, std::size_t frames);

    // Any thread.
    int sampleRate() const { return _sampleRate; }
    int channels() const { return _channels; }
    // Frames rendered so far: the device's position in the sound it was given.
    std::uint64_t framesRendered() const { return _framesRendered.load(std::memory_order_acquire); }
    // Voices sounding at the end of the latest Render.
    int activeVoices() const { return _activeVoices.load(std::memory_order_relaxed); }

  private:
    void ApplyGroupGain(std::size_t group);

    const int _sampleRate;
    const int _channels;
    // Main thread.
    ClipBank _clips;
    std::uint32_t _lastVoice = 0;
    std::size_t _refused = 0;
    // Shared.
    AudioCommandQueue _commands;
    std::array<std::atomic<float>, VoiceMixer::MaxGroups> _groupGains;
    std::atomic<std::uint64_t> _framesRendered{0};
    std::atomic<int> _activeVoices{0};
    // Device thread.
    VoiceMixer _mixer;
    std::array<float, VoiceMixer::MaxGroups> _appliedGains;
};

}  // namespace volley
