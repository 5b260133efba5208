#include "platform/audio/audio_output.h"

namespace volley {

void SilentAudioOutput::PlayOneShot(const AudioClip& /*clip*/, float /*gain*/) {
    ++_played;
}

namespace AudioOutput {
namespace {
std::shared_ptr<IAudioOutput>& Installed() {
    static std::shared_ptr<IAudioOutput> output = std::make_shared<SilentAudioOutput>();
    return output;
}
}  // namespace

IAudioOutput& Current() {
    return *Installed();
}

void Install(std::shared_ptr<IAudioOutput> output) {
    Installed() = output ? std::move(output) : std::make_shared<SilentAudioOutput>();
}

}  // namespace AudioOutput
}  // namespace volley
