/*
 * Keeps each parameter's level in decibels and pushes it to the installed output as a linear gain,
 * under the parameter's group number. Levels enter through Expose while the scene section is read
 * and through SetFloat afterwards; both store the value first and push it second. The linear gain
 * is never stored: Gain and PublishGroupGains work it out again from the decibels. The section has
 * to be read before fields that name a mixer, because the field reader looks only among mixers
 * already in the library.
 */
#include "platform/audio/audio_mixer.h"

#include <cmath>

#include "platform/scene/time.h"

namespace volley {

namespace {
constexpr float SilentDecibels = -80.0f;

// Incrementing before returning makes the first group 1, so no parameter is given 0, which is
// NoAudioGroup. The counter is shared by all mixers and has no lock.
AudioGroup NextGroup() {
    static AudioGroup last = NoAudioGroup;
    return ++last;
}
}  // namespace

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = _values.find(parameter);
    if (it == _values.end()) {
        return false;
    }
    it->second = decibels;
    AudioOutput::Current().SetGroupGain(Group(parameter), GainOfDecibels(decibels));
    ++_setCount;
    _history.push_back(Change{parameter, decibels, Time::time()});
    // One entry is added per call, so removing one is enough to hold the limit: the 257th change
    // pushes out the first.
    if (_history.size() > HistoryLimit) {
        _history.pop_front();
    }
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = _values.find(parameter);
    if (it == _values.end()) {
        return false;
    }
    decibels = it->second;
    return true;
}

void AudioMixer::Expose(const std::string& parameter, float decibels) {
    // emplace leaves an existing entry alone and reports false. If SetFloat moved a parameter from
    // 0 to -20, reading the section again keeps -20 and the old group, and sends nothing to the
    // output.
    if (_values.emplace(parameter, decibels).second) {
        // The group has to be stored before the next statement looks it up, or the gain would be
        // sent to NoAudioGroup.
        _groups.emplace(parameter, NextGroup());
        AudioOutput::Current().SetGroupGain(Group(parameter), GainOfDecibels(decibels));
    }
}

AudioGroup AudioMixer::Group(const std::string& parameter) const {
    auto it = _groups.find(parameter);
    return it == _groups.end() ? NoAudioGroup : it->second;
}

void AudioMixer::PublishGroupGains(IAudioOutput& output) const {
    for (const auto& [parameter, decibels] : _values) {
        output.SetGroupGain(Group(parameter), GainOfDecibels(decibels));
    }
}

float AudioMixer::Gain(const std::string& parameter) const {
    float decibels = 0.0f;
    if (!GetFloat(parameter, decibels)) {
        return 1.0f;
    }
    return GainOfDecibels(decibels);
}

float AudioMixer::GainOfDecibels(float decibels) {
    // Written as a negated test so that NaN, which fails every comparison, also gives 0. Above the
    // floor, -20 dB gives 0.1 and 20 dB gives 10; there is no upper limit.
    if (!(decibels > SilentDecibels)) {
        return 0.0f;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

AudioMixerLibrary& AudioMixerLibrary::Instance() {
    static AudioMixerLibrary library;
    return library;
}

AudioMixer* AudioMixerLibrary::Add(const std::string& name) {
    // The map owns each mixer through a pointer, so the address returned stays good when later
    // additions rehash the map.
    auto& slot = _mixers[name];
    if (!slot) {
        slot = std::make_unique<AudioMixer>(name);
    }
    return slot.get();
}

AudioMixer* AudioMixerLibrary::Find(std::string_view name) const {
    auto it = _mixers.find(std::string(name));
    return it == _mixers.end() ? nullptr : it->second.get();
}

void AudioMixerLibrary::PublishGroupGains(IAudioOutput& output) const {
    for (const auto& [name, mixer] : _mixers) {
        mixer->PublishGroupGains(output);
    }
}

void ReadAudioMixerSection(const Json& section) {
    if (!section.is_object()) {
        throw FieldError("expected {\"Mixer\": {\"Parameter\": decibels, ...}, ...}");
    }
    // Check everything first, so that a bad entry leaves the library as it was.
    for (auto it = section.begin(); it != section.end(); ++it) {
        if (!it.value().is_object()) {
            throw FieldError("mixer " + it.key() + ": expected {\"Parameter\": decibels, ...}");
        }
        for (auto parameter = it.value().begin(); parameter != it.value().end(); ++parameter) {
            // The value is tested as the float that Expose will store, not as the wider number
            // JSON holds.
            if (!parameter.value().is_number() || !std::isfinite(parameter.value().get<float>())) {
                throw FieldError("mixer " + it.key() + ": parameter \"" + parameter.key() +
                                 "\" must be a number of decibels");
            }
        }
    }
    for (auto it = section.begin(); it != section.end(); ++it) {
        AudioMixer* mixer = AudioMixerLibrary::Instance().Add(it.key());
        for (auto parameter = it.value().begin(); parameter != it.value().end(); ++parameter) {
            mixer->Expose(parameter.key(), parameter.value().get<float>());
        }
    }
}

void FieldCodec<AudioMixer*>::Read(AudioMixer*& value, const Json& json, ReferenceResolver&) {
    if (json.is_null()) {
        value = nullptr;
        return;
    }
    if (!json.is_string()) {
        throw FieldError("expected a mixer name, found " + json.dump());
    }
    const std::string name = json.get<std::string>();
    AudioMixer* mixer = AudioMixerLibrary::Instance().Find(name);
    if (mixer == nullptr) {
        throw FieldError("no audio mixer is named \"" + name + "\"");
    }
    // Assigned only once the lookup has succeeded, so a field keeps its former value when an error
    // is thrown.
    value = mixer;
}

}  // namespace volley
