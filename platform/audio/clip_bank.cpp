/*
 * Caches samples by the clip's address and remakes them when the clip's description differs from
 * the one they were made from. Samples does the comparing and the storing, and Make picks the
 * source: file, then synthesiser, then silence. A failed read is cached like any other result, so
 * it is not tried again until the description changes.
 */
#include "platform/audio/clip_bank.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/log.h"

namespace volley {

ClipBank::ClipBank(int sampleRate, std::filesystem::path dataFolder, ClipFileLoader loader)
    : _sampleRate(sampleRate), _dataFolder(std::move(dataFolder)), _loader(std::move(loader)) {}

const std::vector<float>* ClipBank::Samples(const AudioClip& clip) {
    Entry& entry = _entries[&clip];
    if (entry.samples == nullptr || entry.length != clip.length() || entry.file != clip.file() ||
        entry.synth != clip.synth()) {
        entry.length = clip.length();
        entry.file = clip.file();
        entry.synth = clip.synth();
        // Each buffer has its own allocation, so growth of the list moves only the owning pointers
        // and addresses already handed out stay valid.
        _buffers.push_back(std::make_unique<const std::vector<float>>(Make(clip)));
        entry.samples = _buffers.back().get();
    }
    return entry.samples;
}

std::vector<float> ClipBank::Make(const AudioClip& clip) {
    const std::size_t frames = ClipFrames(clip.length(), _sampleRate);
    if (!clip.file().empty() && _loader) {
        const std::filesystem::path path = _dataFolder / clip.file();
        std::string error;
        if (std::optional<std::vector<float>> samples = _loader(path, _sampleRate, error)) {
            // Forces the declared length: 0.5 s at 48000 Hz is 24000 frames, so a file of 30000
            // loses its last 6000 and one of 20000 gains 4000 zeros.
            samples->resize(frames, 0.0f);
            return std::move(*samples);
        }
        Debug::LogWarning(
            "Audio clip " + clip.name() + ": cannot read " + path.string() + " (" + error + ")" +
            (clip.synth().empty() ? "; it plays as silence" : "; it plays its synthesised sound"));
    }
    if (std::optional<SynthSound> sound = FindSynthSound(clip.synth())) {
        return SynthesizeClip(*sound, clip.length(), _sampleRate);
    }
    return std::vector<float>(frames, 0.0f);
}

}  // namespace volley
