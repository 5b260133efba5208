#pragma once
// The click of the interface: every press of a button or a toggle, in the panels or on the HUD, plays
// the click clip through an audio source of its own in the effects group of the mixer. No vibration.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class ButtonSounds : public Component {
  public:
    static constexpr float ClickVolume = 0.5f;

    void Validate() const override {
        RequireField(_clickClip != nullptr, "_clickClip");
        RequireField(_audioSource != nullptr, "_audioSource");
    }
    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_clickClip", &ButtonSounds::_clickClip)
            .Field("_audioSource", &ButtonSounds::_audioSource);
    }

  private:
    void OnPressed();

    AudioClip* _clickClip = nullptr;
    AudioSource* _audioSource = nullptr;
};

}  // namespace volley
