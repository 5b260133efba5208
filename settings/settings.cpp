/*
 * Moves each setting between its control, the preference store and the system that uses it. For
 * quality, sound and vibration, Start reads the stored value, shows it in the control and calls
 * the same handler that a player's change reaches, so storing and applying stay in one place. The
 * ads volume takes another path: its handler stores the value and sets a flag, which CloseSettings
 * turns into a single event.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/render/quality_settings.h"
#include "platform/scene/scene_fault.h"
#include "platform/services/haptics/vibration.h"
#include "platform/services/preferences.h"

namespace volley {
namespace {

constexpr const char* QualityLevelKey = "QualityLevel";
// Names both the stored preference and the mixer parameter, so the two change together if this
// text is changed.
constexpr const char* SFXVolumeKey = "SFXVolume";
constexpr const char* MusicVolumeKey = "MusicVolume";
constexpr const char* AdsVolumeKey = "AdsVolume";
constexpr const char* VibroEnabledKey = "VibroEnabled";

}  // namespace

float Settings::ToDecibels(float volume) {
    // NaN counts as silence rather than reaching the mixer.
    const float v = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    // 80 is the distance from SilentDecibels up to 0 dB: a volume of 0.5 gives -40 dB, and 1.7 is
    // first cut to 1 and gives 0 dB.
    return SilentDecibels + 80.0f * v;
}

void Settings::Validate() const {
    RequireField(_audioMixer != nullptr, "_audioMixer");
    RequireField(_sfxVolume != nullptr, "_sfxVolume");
    RequireField(_adsVolume != nullptr, "_adsVolume");
    RequireField(_vibroEnabled != nullptr, "_vibroEnabled");
    RequireField(_qualityLevel != nullptr, "_qualityLevel");
    // ChangeLevel subtracts one from the size of this list, which would wrap round to a huge
    // number if it were empty.
    if (_qualityLelels.empty()) {
        throw ComponentFault("_qualityLelels", "lists no quality settings");
    }
}

void Settings::Awake() {}

void Settings::OnEnable() {
    _sfxVolume->onValueChanged.Subscribe(this, &Settings::ChangeSFXVolume);
    _adsVolume->onValueChanged.Subscribe(this, &Settings::ChangeAdsVolume);
    _vibroEnabled->onValueChanged.Subscribe(this, &Settings::SwitchVibro);
}

void Settings::OnDisable() {
    _sfxVolume->onValueChanged.Unsubscribe(this, &Settings::ChangeSFXVolume);
    _adsVolume->onValueChanged.Unsubscribe(this, &Settings::ChangeAdsVolume);
    _vibroEnabled->onValueChanged.Unsubscribe(this, &Settings::SwitchVibro);
}

void Settings::Start() {
    Application::SetTargetFrameRate(TargetFrameRate);
    QualitySettings::SetVSyncCount(0);

    const float level = PlayerPrefs::GetFloat(QualityLevelKey, 0.0f);
    _qualityLevel->SetValue(level);
    // Called directly because OnEnable does not subscribe to the quality slider.
    ChangeLevel(level);

    const float sfx = PlayerPrefs::GetFloat(SFXVolumeKey, 1.0f);
    _sfxVolume->SetValue(sfx);
    ChangeSFXVolume(sfx);

    const float ads = PlayerPrefs::GetFloat(AdsVolumeKey, MinimumAdsVolume);
    // This can run ChangeAdsVolume, which sets the changed flag, so the flag has to be cleared
    // after this call and not before it.
    _adsVolume->SetValue(ads);
    // Restoring the stored volume is not a change by the player.
    _isAdsVolumeChanged = false;

    // Only a stored 1 means on; a 2 would read as off and be written back as 0 by SwitchVibro.
    const bool vibro = PlayerPrefs::GetInt(VibroEnabledKey, 1) == 1;
    _vibroEnabled->SetIsOn(vibro);
    SwitchVibro(vibro);
}

void Settings::ChangeSFXVolume(float volume) {
    _audioMixer->SetFloat(SFXVolumeKey, ToDecibels(volume));
    // Stores the volume as given, not the limited value or the decibels.
    PlayerPrefs::SetFloat(SFXVolumeKey, volume);
}

void Settings::ChangeMusicVolume(float volume) {
    _audioMixer->SetFloat(MusicVolumeKey, ToDecibels(volume));
    PlayerPrefs::SetFloat(MusicVolumeKey, volume);
}

void Settings::ChangeAdsVolume(float volume) {
    // NaN fails the comparison and so becomes the minimum; 0 gives 0.001 and 3 gives 1.
    const float v = volume > MinimumAdsVolume ? std::min(volume, 1.0f) : MinimumAdsVolume;
    PlayerPrefs::SetFloat(AdsVolumeKey, v);
    _isAdsVolumeChanged = true;
}

void Settings::SwitchVibro(bool enabled) {
    Vibration::SetActivVibro(enabled);
    PlayerPrefs::SetInt(VibroEnabledKey, enabled ? 1 : 0);
}

void Settings::SwitchSFX(bool enabled) {
    // Writes the same mixer parameter as ChangeSFXVolume, so the later call wins; the stored
    // volume is left alone.
    _audioMixer->SetFloat(SFXVolumeKey, enabled ? 0.0f : SilentDecibels);
}

void Settings::ChangeLevel(float levelValue) {
    PlayerPrefs::SetFloat(QualityLevelKey, levelValue);
    // The stored value comes from outside: keep the index inside the list instead of reading past it.
    const float highest = static_cast<float>(_qualityLelels.size() - 1);
    // With three levels, 2.9 becomes 2 and -0.5 becomes 0 without a warning, while 7 is cut to 2
    // with one. NaN and infinity become 0 here, also without a warning.
    const float truncated = std::isfinite(levelValue) ? std::trunc(levelValue) : 0.0f;
    const float kept = std::clamp(truncated, 0.0f, highest);
    if (kept != truncated) {
        Debug::LogWarning(Describe() + ": quality level " + std::to_string(levelValue) + " is outside the " +
                          std::to_string(_qualityLelels.size()) + " levels; using level " +
                          std::to_string(static_cast<int>(kept)));
    }
    const int level = static_cast<int>(kept);
    QualitySettings::SetQualityLevel(level, true);
    QualitySettings::SetRenderPipeline(_qualityLelels[static_cast<std::size_t>(level)]);
}

void Settings::CloseSettings() {
    if (_isAdsVolumeChanged) {
        // Cleared before the event is raised, so a listener that asks already sees no pending
        // change, and closing again raises nothing.
        _isAdsVolumeChanged = false;
        ChangedAdsVolumeEvent.Raise();
    }
}

}  // namespace volley
