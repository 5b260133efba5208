#pragma once
// The browser's audio output: a Web Audio context whose script processor asks the mixing core
// (mixing_audio_output.h) for each buffer, so the browser plays exactly what the desktop's SDL output
// would. Browsers start an audio context only after the player touched the page: the context is
// resumed on the first touch, click or key, and until then nothing is rendered (voices started before
// wait in the mixer's queue as on a device that has not asked for samples yet).
// Threads: the browser calls the processor on the main thread between frames, so the mixing core's
// two sides take turns on one thread and its lock-free queue has nothing to wait for. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixing_audio_output.h"

namespace volley::web {

class WebAudioOutput : public IAudioOutput {
  public:
    static constexpr int FramesPerCallback = 2048;
    static constexpr int Channels = 2;

    // nullptr when the browser has no Web Audio.
    static std::unique_ptr<WebAudioOutput> Open(const std::filesystem::path& dataFolder);
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    VoiceHandle Play(const AudioClip& clip, float gain, AudioGroup group, float rate) override;
    void Stop(VoiceHandle voice) override;
    void SetGroupGain(AudioGroup group, float gain) override;

    void Preload() { _mix->Preload(); }
    // Suspends the context while the page is hidden, and resumes it.
    void SetSuspended(bool suspended);
    std::uint64_t framesRendered() const { return _mix->framesRendered(); }

    // Called by the processor: renders `frames` interleaved stereo frames and returns where they are.
    float* Render(int frames);

  private:
    WebAudioOutput() = default;
    std::unique_ptr<MixingAudioOutput> _mix;
    std::vector<float> _buffer;
    bool _suspended = false;
};

}  // namespace volley::web
