#pragma once
// An effect that stands in for its object's own look: Play starts the particles, plays the sound once,
// asks for a haptic pulse of _vibroMS (none when 0 or less), and hides the view and switches the
// collider off. When the particles have stopped the object is deactivated and made whole again (view
// shown, collider on), ready for its next activation; with _autoDisableObject off it stays as it is.
// The audio source and the collider are those of the player's own object; either may be absent.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/components/collider.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class FXPlayer : public Component {
  public:
    void Play();
    void SetView(bool enabled);

    bool vfxPlayed() const { return _vfxPlayed; }

    void Validate() const override;
    void Awake() override;
    void Update() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_vfx", &FXPlayer::_vfx)
            .Field("_sfxClip", &FXPlayer::_sfxClip)
            .Field("_vibroMS", &FXPlayer::_vibroMS)
            .Field("_autoDisableObject", &FXPlayer::_autoDisableObject)
            .Field("_view", &FXPlayer::_view);
        type.Method("Play", &FXPlayer::Play).Method("SetView", &FXPlayer::SetView);
    }

  private:
    ParticleSystem* _vfx = nullptr;
    AudioClip* _sfxClip = nullptr;
    int _vibroMS = 0;
    bool _autoDisableObject = true;
    GameObject* _view = nullptr;
    bool _vfxPlayed = false;
    Collider* _collider = nullptr;
    AudioSource* _audioSource = nullptr;
};

}  // namespace volley
