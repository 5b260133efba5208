/*
 * Counts plays and stops instead of sounding them, and keeps the one installed output in a
 * function-local static that starts out silent. Calls reach it through Current; Install swaps it.
 */
#include "platform/audio/audio_output.h"

#include "platform/audio/audio_mixer.h"

namespace volley {

VoiceHandle SilentAudioOutput::Play(const AudioClip& /*clip*/, float /*gain*/, AudioGroup /*group*/,
                                    float /*rate*/) {
    ++_played;
    return VoiceHandle(++_lastVoice);
}

void SilentAudioOutput::Stop(VoiceHandle voice) {
    if (voice) {
        ++_stopped;
    }
}

void SilentAudioOutput::SetGroupGain(AudioGroup group, float gain) {
    // Keeps group 0 out of the map, so GroupGain always answers 1 for it.
    if (group != NoAudioGroup) {
        _groupGains[group] = gain;
    }
}

float SilentAudioOutput::GroupGain(AudioGroup group) const {
    auto it = _groupGains.find(group);
    return it == _groupGains.end() ? 1.0f : it->second;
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
    // An empty pointer is replaced before it is stored, so Current can dereference without a
    // check.
    Installed() = output ? std::move(output) : std::make_shared<SilentAudioOutput>();
    AudioMixerLibrary::Instance().PublishGroupGains(*Installed());
}

}  // namespace AudioOutput
}  // namespace volley
