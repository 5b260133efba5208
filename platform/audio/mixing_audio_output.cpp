/*
 * Carries play and stop requests from the main thread to the device thread as queued commands, and
 * group gains as one atomic per group. Render drains commands, brings the mixer's gains up to
 * date, then mixes, so a buffer reflects both from its first frame. Only Render and its helper
 * touch the mixer once it is constructed.
 */
#include "platform/audio/mixing_audio_output.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace volley {

MixingAudioOutput::MixingAudioOutput(int sampleRate, int channels, std::filesystem::path dataFolder,
                                     ClipFileLoader loader)
    : _sampleRate(sampleRate),
      _channels(channels),
      _clips(sampleRate, std::move(dataFolder), std::move(loader)),
      _mixer(sampleRate, channels) {
    for (std::atomic<float>& gain : _groupGains) {
        gain.store(1.0f, std::memory_order_relaxed);
    }
    _appliedGains.fill(1.0f);
}

VoiceHandle MixingAudioOutput::Play(const AudioClip& clip, float gain, AudioGroup group, float rate) {
    AudioCommand command;
    command.kind = AudioCommand::Kind::Start;
    command.voice = ++_lastVoice;
    if (command.voice == 0) {  // after four billion voices: 0 means none
        command.voice = ++_lastVoice;
    }
    // Looked up here because the bank belongs to the main thread; Render only receives a pointer,
    // which stays valid as long as the bank.
    command.samples = _clips.Samples(clip);
    command.gain = gain;
    command.group = group;
    command.rate = rate;
    // An out-of-range group is only reported, once per process since the flag is static; the voice
    // is still queued.
    if (group < NoAudioGroup || group >= VoiceMixer::MaxGroups) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            Debug::LogError("Audio: mixer group " + std::to_string(group) + " is beyond the " +
                            std::to_string(VoiceMixer::MaxGroups) +
                            " groups the output mixes; it plays at full gain");
        }
    }
    // A refused voice has already used up its number, so the next play gets a fresh one.
    if (!_commands.TryPush(command)) {
        ++_refused;
        return {};
    }
    return VoiceHandle(command.voice);
}

void MixingAudioOutput::Stop(VoiceHandle voice) {
    if (!voice) {
        return;
    }
    AudioCommand command;
    command.kind = AudioCommand::Kind::Stop;
    command.voice = voice.id();
    if (!_commands.TryPush(command)) {
        ++_refused;
    }
}

void MixingAudioOutput::SetGroupGain(AudioGroup group, float gain) {
    if (group > NoAudioGroup && group < VoiceMixer::MaxGroups) {
        _groupGains[static_cast<std::size_t>(group)].store(gain, std::memory_order_relaxed);
    }
}

void MixingAudioOutput::Preload() {
    // The returned pointers are dropped; the call is made for the buffers the bank keeps.
    AudioClipLibrary::Instance().ForEach([this](const AudioClip& clip) { _clips.Samples(clip); });
}

void MixingAudioOutput::ApplyGroupGain(std::size_t group) {
    const float gain = _groupGains[group].load(std::memory_order_relaxed);
    // Compares with the last value handed over, so the mixer hears of a gain only when it changes.
    if (gain != _appliedGains[group]) {
        _appliedGains[group] = gain;
        _mixer.SetGroupGain(static_cast<AudioGroup>(group), gain);
    }
}

void MixingAudioOutput::Render(float* out, std::size_t frames) {
    AudioCommand command;
    // The limit is tested before TryPop, so no command is taken off the queue and then lost.
    for (std::size_t i = 0; i < MaxCommandsPerRender && _commands.TryPop(command); ++i) {
        if (command.kind == AudioCommand::Kind::Start) {
            // The gain the main thread set before this play is visible now; a silent group takes it at once,
            // so that a voice never starts with a glide from a gain that was already left.
            if (command.group > NoAudioGroup && command.group < VoiceMixer::MaxGroups) {
                ApplyGroupGain(static_cast<std::size_t>(command.group));
            }
            _mixer.Start(command.voice, command.samples, command.gain, command.group, command.rate);
        } else {
            _mixer.Stop(command.voice);
        }
    }
    // Starts at 1 because group 0 has a fixed gain. This pass catches changes to groups that had
    // no start in this buffer.
    for (std::size_t g = 1; g < _groupGains.size(); ++g) {
        ApplyGroupGain(g);
    }
    _mixer.Mix(out, frames);
    _activeVoices.store(_mixer.activeVoices(), std::memory_order_relaxed);
    // Released last: a thread that reads the new total through framesRendered also sees the voice
    // count stored just before it.
    _framesRendered.fetch_add(frames, std::memory_order_release);
}

}  // namespace volley
