#pragma once
// The settings panel: keeps the player's sound, vibration and render-quality choices in the preference
// store and applies them to the audio mixer, the haptics facade and the quality settings; restores
// them when it starts, and fixes the frame rate (60 per second, no vertical sync).
//
//   key             stored as        absent   applied as
//   "QualityLevel"  float            0        quality level = value truncated toward zero (kept within
//                                             _qualityLelels), pipeline = _qualityLelels[level]
//   "SFXVolume"     float            1        mixer "SFXVolume" = -80 + 80 x clamp(v, 0, 1) dB
//   "MusicVolume"   float            -        mixer "MusicVolume", the same way; not restored at start
//   "AdsVolume"     float, 0.001..1  0.001    nothing; a change raises ChangedAdsVolumeEvent on close
//   "VibroEnabled"  int, 1 or 0      1        Vibration::SetActivVibro(value == 1)
//
// While enabled, the panel's own controls are bound to it: the sound slider calls ChangeSFXVolume, the
// ads slider ChangeAdsVolume, the vibration toggle SwitchVibro. The other operations are targets of
// bindings in the scene description (quality slider, music slider, sound switch, close button).
// Setting a control during the start step notifies those bindings, so a handler may run twice there;
// both runs store and apply the same value. Main thread only.
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/event.h"
#include "platform/render/render_pipeline.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace volley {

class Settings : public Component {
  public:
    // The panel closed after the ads volume was changed. Nothing in the game listens to it.
    static inline Event<> ChangedAdsVolumeEvent;

    static constexpr float SilentDecibels = -80.0f;
    static constexpr float MinimumAdsVolume = 0.001f;
    static constexpr int TargetFrameRate = 60;

    // -80 + 80 x clamp(volume, 0, 1): 0 is silent, 1 is 0 dB.
    static float ToDecibels(float volume);

    void ChangeSFXVolume(float volume);
    void ChangeMusicVolume(float volume);
    void ChangeAdsVolume(float volume);
    void SwitchVibro(bool enabled);
    void SwitchSFX(bool enabled);
    void ChangeLevel(float levelValue);
    void CloseSettings();

    bool isAdsVolumeChanged() const { return _isAdsVolumeChanged; }

    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_audioMixer", &Settings::_audioMixer)
            .Field("_sfxVolume", &Settings::_sfxVolume)
            .Field("_adsVolume", &Settings::_adsVolume)
            .Field("_vibroEnabled", &Settings::_vibroEnabled)
            .Field("_qualityLevel", &Settings::_qualityLevel)
            .Field("_qualityLelels", &Settings::_qualityLelels);
        type.Method("ChangeSFXVolume", &Settings::ChangeSFXVolume)
            .Method("ChangeMusicVolume", &Settings::ChangeMusicVolume)
            .Method("ChangeAdsVolume", &Settings::ChangeAdsVolume)
            .Method("SwitchVibro", &Settings::SwitchVibro)
            .Method("SwitchSFX", &Settings::SwitchSFX)
            .Method("ChangeLevel", &Settings::ChangeLevel)
            .Method("CloseSettings", &Settings::CloseSettings);
    }

  private:
    AudioMixer* _audioMixer = nullptr;
    Slider* _sfxVolume = nullptr;
    Slider* _adsVolume = nullptr;
    Toggle* _vibroEnabled = nullptr;
    Slider* _qualityLevel = nullptr;
    std::vector<RenderPipelineSettings*> _qualityLelels;
    bool _isAdsVolumeChanged = false;
};

}  // namespace volley
