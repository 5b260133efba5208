/*
 * Answers board events with sound, particles and haptics: four handlers, subscribed in OnEnable
 * and dropped in OnDisable, play one-shot clips on one audio source, and two of them also spawn an
 * effect from a pool. Awake has to run before a handler can, since it fetches the audio source and
 * builds both pools. Hit sounds alone are limited, by a counter that OnDamaged raises and a
 * countdown routine lowers.
 */
#include "game/fx/fx.h"

#include "game/board/bomb.h"
#include "game/board/cube.h"
#include "game/board/pickupable_ball.h"
#include "game/fx/fx_stats.h"
#include "platform/core/assert.h"
#include "platform/scene/game_object.h"
#include "platform/services/haptics/vibration.h"

namespace volley {

// Awake and the handlers use these references with no null checks of their own, so this is the one
// place in the class that tests them.
void FX::Validate() const {
    RequireComponent<AudioSource>("AudioSource");
    RequireField(_collisionClip != nullptr, "_collisionClip");
    RequireField(_destroyClip != nullptr, "_destroyClip");
    RequireField(_pickUpClip != nullptr, "_pickUpClip");
    RequireField(_bombExplosionClip != nullptr, "_bombExplosionClip");
    RequireField(_destroyVFX != nullptr, "_destroyVFX");
    RequireField(_bombExplosionVFX != nullptr, "_bombExplosionVFX");
    RequireField(_feedbackPlayer != nullptr, "_feedbackPlayer");
}

void FX::Awake() {
    _audioSource = GetComponent<AudioSource>();
    Vibration::Init();
    _poolVFX = std::make_unique<PoolBase<VFXPlayer>>(_destroyVFX, PoolSize, gameObject());
    _poolBombExplosionVFX = std::make_unique<PoolBase<VFXPlayer>>(_bombExplosionVFX, PoolSize, gameObject());
}

void FX::OnEnable() {
    Cube::DamagedEvent.Subscribe(this, &FX::OnDamaged);
    Cube::DestroyedEvent.Subscribe(this, &FX::OnDestroyed);
    PickupableBall::PickedUpBallEvent.Subscribe(this, &FX::OnPickedUp);
    Bomb::BombExplodedEvent.Subscribe(this, &FX::OnBombExploded);
}

void FX::OnDisable() {
    Cube::DamagedEvent.Unsubscribe(this, &FX::OnDamaged);
    Cube::DestroyedEvent.Unsubscribe(this, &FX::OnDestroyed);
    PickupableBall::PickedUpBallEvent.Unsubscribe(this, &FX::OnPickedUp);
    Bomb::BombExplodedEvent.Unsubscribe(this, &FX::OnBombExploded);
    // Deactivation ends the countdowns, which would leave their slots taken for good.
    StopAllCoroutines();
    _collisionPlayingCount = 0;
}

void FX::OnDamaged(int /*value*/) {
    // Counts 0 and 1 pass and become 1 and 2; at 2 the hit is dropped whole, pulse and statistics
    // included.
    if (_collisionPlayingCount > 1) {
        return;
    }
    ++_collisionPlayingCount;
    // The slot is held for the clip's own length, whatever pitch the sound gets.
    StartCoroutine(PlayingClipCountdown(_collisionClip->length()));
    _audioSource->PlayOneShot(_collisionClip, 1.0f, _hitPitch.Next());
    ++FxStats::Instance().hitSounds;
    RequestPulse(HitPulseMs);
}

Routine FX::PlayingClipCountdown(float length) {
    co_await WaitForSeconds{length};
    --_collisionPlayingCount;
}

void FX::OnDestroyed(Vector3 position, Material* material) {
    RequestPulse(DestroyPulseMs);
    VFXPlayer* effect = _poolVFX->Spawn(Vector3(position.x, EffectHeight, position.z), true);
    // A pooled effect may still carry the material of the block it last served, so it is set on
    // every spawn, before Play.
    effect->SetMaterial(material);
    effect->Play();
    _audioSource->PlayOneShot(_destroyClip);
    ++FxStats::Instance().destroySounds;
}

void FX::OnPickedUp() {
    RequestPulse(PickUpPulseMs);
    _audioSource->PlayOneShot(_pickUpClip);
    ++FxStats::Instance().pickupSounds;
}

void FX::OnBombExploded(Vector3 position) {
    RequestPulse(BombPulseMs);
    _feedbackPlayer->Play();
    VFXPlayer* effect = _poolBombExplosionVFX->Spawn(Vector3(position.x, EffectHeight, position.z), true);
    effect->Play();
    _audioSource->PlayOneShot(_bombExplosionClip);
    ++FxStats::Instance().bombSounds;
}

}  // namespace volley
