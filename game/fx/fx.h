#pragma once
// The effects director: turns the board items' class-wide events into sounds on its audio source,
// pooled particle effects and haptic pulses, while it is enabled.
//   block hit        hit clip and a 2 ms pulse, at most two hit sounds counted as playing at once;
//                    each frees its slot after the clip's length of scaled game time; each hit sound
//                    a little higher or lower than the one before (PitchJitter)
//   block destroyed  15 ms pulse, debris effect drawn with the block's material, destroy clip
//   ball picked up   5 ms pulse, pick-up clip
//   bomb exploded    25 ms pulse, the feedback player, explosion effect, explosion clip
// Effects appear at the event's x and z at height 0.5. Each effect kind has a pool of 15 made when the
// director is created, under its own object, which grows when all are playing. Creating the director
// also initialises the haptics facade for the whole game.
#include <memory>

#include "game/fx/pitch_jitter.h"
#include "game/fx/vfx_player.h"
#include "game/pool/pool_base.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/math.h"
#include "platform/feedback/feedback_player.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class FX : public Component {
  public:
    static constexpr int PoolSize = 15;
    static constexpr float EffectHeight = 0.5f;
    static constexpr int HitPulseMs = 2;
    static constexpr int PickUpPulseMs = 5;
    static constexpr int DestroyPulseMs = 15;
    static constexpr int BombPulseMs = 25;

    FX() = default;
    // The director owns live pools; it is not a template to clone.
    FX(const FX&) = delete;

    int collisionPlayingCount() const { return _collisionPlayingCount; }
    PoolBase<VFXPlayer>* destroyVFXPool() const { return _poolVFX.get(); }
    PoolBase<VFXPlayer>* bombExplosionVFXPool() const { return _poolBombExplosionVFX.get(); }

    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_collisionClip", &FX::_collisionClip)
            .Field("_destroyClip", &FX::_destroyClip)
            .Field("_destroyVFX", &FX::_destroyVFX)
            .Field("_pickUpClip", &FX::_pickUpClip)
            .Field("_bombExplosionClip", &FX::_bombExplosionClip)
            .Field("_bombExplosionVFX", &FX::_bombExplosionVFX)
            .Field("_feedbackPlayer", &FX::_feedbackPlayer);
    }

  private:
    void OnDamaged(int value);
    void OnDestroyed(Vector3 position, Material* material);
    void OnPickedUp();
    void OnBombExploded(Vector3 position);
    Routine PlayingClipCountdown(float length);

    AudioClip* _collisionClip = nullptr;
    AudioClip* _destroyClip = nullptr;
    VFXPlayer* _destroyVFX = nullptr;
    AudioClip* _pickUpClip = nullptr;
    AudioClip* _bombExplosionClip = nullptr;
    VFXPlayer* _bombExplosionVFX = nullptr;
    FeedbackPlayer* _feedbackPlayer = nullptr;
    AudioSource* _audioSource = nullptr;
    std::unique_ptr<PoolBase<VFXPlayer>> _poolVFX;
    std::unique_ptr<PoolBase<VFXPlayer>> _poolBombExplosionVFX;
    int _collisionPlayingCount = 0;
    PitchJitter _hitPitch;
};

}  // namespace volley
