/*
 * Keeps the process-wide table of clips and fills it from the scene description.
 * ReadAudioClipSection checks the whole section and then adds its entries; the field codec
 * afterwards turns clip names into pointers from the same table, so the section has to be read
 * before any field that names one of its clips.
 */
#include "platform/audio/audio_clip.h"

#include <cmath>

#include "platform/audio/clip_synth.h"

namespace volley {

AudioClipLibrary& AudioClipLibrary::Instance() {
    static AudioClipLibrary library;
    return library;
}

AudioClip* AudioClipLibrary::Add(const std::string& name, float length, const std::string& file,
                                 const std::string& synth) {
    // Indexing creates an empty slot for a new name. An existing clip object is kept and all its
    // attributes are overwritten, so a file or synth dropped from the description becomes empty.
    auto& slot = _clips[name];
    if (!slot) {
        slot = std::make_unique<AudioClip>(name);
    }
    slot->SetLength(length);
    slot->SetFile(file);
    slot->SetSynth(synth);
    return slot.get();
}

AudioClip* AudioClipLibrary::Find(std::string_view name) const {
    auto it = _clips.find(std::string(name));
    return it == _clips.end() ? nullptr : it->second.get();
}

void ReadAudioClipSection(const Json& section) {
    if (!section.is_object()) {
        throw FieldError("expected {\"Name\": {\"length\": seconds}, ...}");
    }
    // Check every entry first, so that a bad one leaves the library as it was.
    for (auto it = section.begin(); it != section.end(); ++it) {
        const Json& clip = it.value();
        if (!clip.is_object()) {
            throw FieldError("clip " + it.key() + ": expected {\"length\": seconds}");
        }
        // Unknown keys are refused so that a misspelt optional key is reported instead of leaving
        // the clip silent.
        for (auto key = clip.begin(); key != clip.end(); ++key) {
            if (key.key() != "length" && key.key() != "file" && key.key() != "synth") {
                throw FieldError("clip " + it.key() + ": unknown key \"" + key.key() + "\"");
            }
        }
        const Json* length = clip.contains("length") ? &clip["length"] : nullptr;
        // Finiteness is tested on the stored type: 1e39 fits a double but not a float. The sign is
        // tested as a double, because -1e-50 would round to a float zero and pass.
        if (length == nullptr || !length->is_number() || !std::isfinite(length->get<float>()) ||
            length->get<double>() < 0.0) {
            throw FieldError("clip " + it.key() + ": \"length\" must be a number of seconds, at least 0");
        }
        if (clip.contains("file") && !clip["file"].is_string()) {
            throw FieldError("clip " + it.key() + ": \"file\" must be text");
        }
        if (clip.contains("synth") &&
            (!clip["synth"].is_string() || !FindSynthSound(clip["synth"].get<std::string>()))) {
            throw FieldError("clip " + it.key() + ": \"synth\" must be one of " + SynthSoundNames());
        }
    }
    // Clips that the section does not mention stay in the library.
    for (auto it = section.begin(); it != section.end(); ++it) {
        const Json& clip = it.value();
        AudioClipLibrary::Instance().Add(it.key(), clip["length"].get<float>(), clip.value("file", ""),
                                         clip.value("synth", ""));
    }
}

// The field is assigned only on success; a throw leaves its old value.
void FieldCodec<AudioClip*>::Read(AudioClip*& value, const Json& json, ReferenceResolver&) {
    if (json.is_null()) {
        value = nullptr;
        return;
    }
    if (!json.is_string()) {
        throw FieldError("expected a clip name, found " + json.dump());
    }
    const std::string name = json.get<std::string>();
    AudioClip* clip = AudioClipLibrary::Instance().Find(name);
    if (clip == nullptr) {
        throw FieldError("no audio clip is named \"" + name + "\"");
    }
    value = clip;
}

}  // namespace volley
