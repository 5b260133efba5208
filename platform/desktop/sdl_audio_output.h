#pragma once
// The desktop's audio output: an SDL2 audio device fed by a MixingAudioOutput (mixing_audio_output.h),
// whose contract this output keeps:
//   threads   Play, Stop, SetGroupGain and Preload on the main thread only; SDL's audio thread calls the
//             device callback, which renders the mix. The two meet only in the lock-free single-producer,
//             single-consumer command queue (audio_command_queue.h) and one atomic gain per mixer group:
//             the main thread never waits for the audio thread, and the callback never locks, allocates
//             or logs.
//   ordering  commands take effect in the order they were made, each at the start of the first callback
//             that begins after it; so a sound starts within one device buffer (framesPerCallback) of
//             its Play.
//   full      when the queue is full (far more commands than a frame sends between two callbacks) Play
//             refuses the voice with an empty handle and Stop is dropped; neither blocks. refused() counts
//             them.
// The device is asked for 48 kHz stereo float; it may give another rate, and the clips are made at the
// rate it gives. Clip files are found relative to the data folder given at Open.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixing_audio_output.h"

namespace volley {

class SdlAudioOutput : public IAudioOutput {
  public:
    static constexpr int WantedRate = 48000;
    static constexpr int WantedChannels = 2;
    static constexpr int WantedFrames = 512;

    // Opens the default audio device through SDL's audio subsystem (SDL_AUDIODRIVER picks the driver;
    // "disk" writes the output to SDL_DISKAUDIOFILE). nullptr, with the reason in `error`, when there is
    // no device; the caller keeps the silent output then.
    static std::unique_ptr<SdlAudioOutput> Open(const std::filesystem::path& dataFolder, std::string& error);
    // Closes the device; the callback has returned for good when this returns.
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    VoiceHandle Play(const AudioClip& clip, float gain, AudioGroup group, float rate) override;
    void Stop(VoiceHandle voice) override;
    void SetGroupGain(AudioGroup group, float gain) override;

    // Makes the samples of every clip in the clip library (Open does it for those known then); call it
    // once the scene is loaded, so that no clip is made during play (a few milliseconds each).
    void Preload() { _mix->Preload(); }
    MixingAudioOutput& mix() { return *_mix; }
    int sampleRate() const { return _mix->sampleRate(); }
    int channels() const { return _mix->channels(); }
    int framesPerCallback() const { return _framesPerCallback; }
    std::uint64_t framesRendered() const { return _mix->framesRendered(); }
    std::size_t refused() const { return _mix->refused(); }

  private:
    SdlAudioOutput() = default;
    static void SDLCALL Callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID _device = 0;
    int _framesPerCallback = 0;
    std::unique_ptr<MixingAudioOutput> _mix;
};

}  // namespace volley
