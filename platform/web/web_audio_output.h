#pragma once
// The browser's audio output: a Web Audio context whose output asks the mixing core
// (mixing_audio_output.h) for its sound, so the browser plays exactly what the desktop's SDL output
// would. The output is an audio worklet of the page's own (app/web/audio_worklet.js): it plays on the
// browser's audio thread the blocks that the mixer renders here, and keeps QueuedBlocks of them on
// their way, about 85 ms, so that a slow frame of the main thread is not heard. Where the browser has
// no worklets (outside a secure context, or an older browser) a script processor asks for the mix
// instead. Browsers start an audio context only after the player touched the page: the context is
// resumed on the first touch, click or key, and until then nothing is rendered (voices started before
// wait in the mixer's queue as on a device that has not asked for samples yet).
// Threads: the mix is rendered on the main thread between frames (the worklet's requests arrive as
// messages there, the script processor is called there), so the mixing core's two sides take turns on
// one thread and its lock-free queue has nothing to wait for. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixing_audio_output.h"

namespace volley::web {

class WebAudioOutput : public IAudioOutput {
  public:
    // The worklet's blocks (frames each) and how many are on their way at most; the script
    // processor's buffer, which it plays while the next is asked for.
    static constexpr int BlockFrames = 512;
    static constexpr int QueuedBlocks = 8;
    static constexpr int ScriptProcessorFrames = 2048;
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

    // Called by the output: renders `frames` interleaved stereo frames and returns where they are.
    float* Render(int frames);

  private:
    WebAudioOutput() = default;
    std::unique_ptr<MixingAudioOutput> _mix;
    std::vector<float> _buffer;
    bool _suspended = false;
};

}  // namespace volley::web
