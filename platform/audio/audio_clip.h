#pragma once
// An audio clip: a named sound of a known length. Clips are shared assets kept in one process-wide
// library and referenced by name from the scene description (section "clips" of "assets"):
//     "clips": {"Hit": {"length": 0.12, "synth": "tick"}, "Boom": {"length": 0.8, "file": "audio/boom.wav"}}
// The length is what game code times against (the hit-sound cap), and a back end that plays samples
// plays exactly that long. Where the samples come from is for such a back end (headless runs read
// neither): "file" names a WAV file relative to the data folder, "synth" one of the synthesiser's
// sounds (clip_synth.h), tried when there is no file or it cannot be read; a clip with neither is
// silence. A Clip* stays valid for the life of the process; reading the section again (a scene reload)
// updates the clips in place. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/scene/field_codec.h"

namespace volley {

class AudioClip {
  public:
    explicit AudioClip(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    // Seconds of sound.
    float length() const { return _length; }
    void SetLength(float seconds) { _length = seconds; }
    // Sample file relative to the asset folder; empty when the clip has none.
    const std::string& file() const { return _file; }
    void SetFile(std::string file) { _file = std::move(file); }
    // The synthesiser's sound for this clip; empty when it has none.
    const std::string& synth() const { return _synth; }
    void SetSynth(std::string synth) { _synth = std::move(synth); }

  private:
    std::string _name;
    float _length = 0.0f;
    std::string _file;
    std::string _synth;
};

class AudioClipLibrary {
  public:
    static AudioClipLibrary& Instance();

    // Adds a clip, or gives an existing one of that name the new length and file (its pointer stays).
    AudioClip* Add(const std::string& name, float length, const std::string& file = "",
                   const std::string& synth = "");
    // nullptr when no clip has that name.
    AudioClip* Find(std::string_view name) const;
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const auto& [name, clip] : _clips) {
            visit(static_cast<const AudioClip&>(*clip));
        }
    }

  private:
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> _clips;
};

// Reads the "clips" section; throws FieldError for a bad entry (not an object, a length that is not a
// finite number of at least 0, a file that is not text, a synth sound the synthesiser does not know).
void ReadAudioClipSection(const Json& section);

// A clip field holds the clip's name, or null for none; an unknown name is an error of the description.
template <>
struct FieldCodec<AudioClip*> {
    static void Read(AudioClip*& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(AudioClip* const& value) { return value ? Json(value->name()) : Json(nullptr); }
};

}  // namespace volley
