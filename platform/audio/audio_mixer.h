#pragma once
// An audio mixer: named volume parameters in decibels that audio sources routed to it follow. Mixers
// are shared assets in one process-wide library, referenced by name from the scene description
// (section "mixers" of "assets"), each listing its exposed parameters with their start values:
//     "mixers": {"Main": {"SFXVolume": 0, "MusicVolume": -10}}
// Only exposed parameters can be set or read. Values are kept for the life of the process, as an
// asset's are: reading the section again (a scene reload) adds parameters it did not have and keeps the
// current value of those it had. Every SetFloat is recorded (the most recent ones), for tests and run
// reports.
//
// Each exposed parameter is also a mixer group of the audio output: a number given when the parameter
// is first exposed, unique in the process. Its linear gain (Gain) reaches the installed output whenever
// the parameter is exposed or set, so a change is heard on the voices already playing. Main thread only.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/audio/audio_output.h"
#include "platform/scene/field_codec.h"

namespace volley {

class AudioMixer {
  public:
    struct Change {
        std::string parameter;
        float value = 0.0f;
        double time = 0.0;  // scaled game time of the change
    };
    static constexpr std::size_t HistoryLimit = 256;

    explicit AudioMixer(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }

    // False, and nothing changes, when the mixer exposes no parameter of that name.
    bool SetFloat(const std::string& parameter, float decibels);
    // False, and `decibels` is left alone, when the mixer exposes no parameter of that name.
    bool GetFloat(const std::string& parameter, float& decibels) const;
    bool HasParameter(const std::string& parameter) const { return _values.count(parameter) != 0; }
    // Adds an exposed parameter with a start value; an existing one keeps its value.
    void Expose(const std::string& parameter, float decibels);

    // A parameter's level as a linear gain: 10^(dB / 20), and 0 at -80 dB or below (silence).
    // 1 for a parameter the mixer does not expose.
    float Gain(const std::string& parameter) const;
    static float GainOfDecibels(float decibels);
    // The output group of an exposed parameter; NoAudioGroup for one the mixer does not expose.
    AudioGroup Group(const std::string& parameter) const;
    // Gives the output the gain of every group of this mixer.
    void PublishGroupGains(IAudioOutput& output) const;

    const std::map<std::string, float>& values() const { return _values; }
    // The latest SetFloat calls that changed something, oldest first (at most HistoryLimit).
    const std::deque<Change>& history() const { return _history; }
    // Every successful SetFloat since the process started.
    std::size_t setCount() const { return _setCount; }

  private:
    std::string _name;
    std::map<std::string, float> _values;
    std::map<std::string, AudioGroup> _groups;
    std::deque<Change> _history;
    std::size_t _setCount = 0;
};

class AudioMixerLibrary {
  public:
    static AudioMixerLibrary& Instance();

    // The mixer of that name, made when there is none yet.
    AudioMixer* Add(const std::string& name);
    AudioMixer* Find(std::string_view name) const;
    // Gives the output the gain of every group of every mixer (an output that was just installed).
    void PublishGroupGains(IAudioOutput& output) const;

  private:
    std::unordered_map<std::string, std::unique_ptr<AudioMixer>> _mixers;
};

// Reads the "mixers" section; throws FieldError for a bad entry (not an object of finite numbers).
void ReadAudioMixerSection(const Json& section);

// A mixer field holds the mixer's name, or null for none; an unknown name is an error of the description.
template <>
struct FieldCodec<AudioMixer*> {
    static void Read(AudioMixer*& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(AudioMixer* const& value) { return value ? Json(value->name()) : Json(nullptr); }
};

}  // namespace volley
