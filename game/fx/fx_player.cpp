/*
 * Plays an effect in place of the object's view, then has Update wait for the particles to stop.
 */
#include "game/fx/fx_player.h"

#include "game/fx/fx_stats.h"
#include "platform/core/assert.h"
#include "platform/scene/game_object.h"

namespace volley {

void FXPlayer::Validate() const {
    RequireField(_vfx != nullptr, "_vfx");
    RequireField(_view != nullptr, "_view");
}

void FXPlayer::Awake() {
    _collider = GetComponent<Collider>();
    _audioSource = GetComponent<AudioSource>();
}

void FXPlayer::Play() {
    _vfx->Play();
    // Arms the check in Update; without it, particles that were never started would count as
    // finished and deactivate the object.
    _vfxPlayed = true;
    if (_audioSource != nullptr && _sfxClip != nullptr) {
        _audioSource->PlayOneShot(_sfxClip);
    }
    if (_vibroMS > 0) {
        RequestPulse(_vibroMS);
    }
    SetView(false);
}

void FXPlayer::SetView(bool enabled) {
    if (_collider != nullptr) {
        _collider->SetEnabled(enabled);
    }
    _view->SetActive(enabled);
}

void FXPlayer::Update() {
    if (_vfxPlayed && _autoDisableObject && _vfx->isStopped()) {
        _vfxPlayed = false;
        // Deactivated before the view and collider come back, so neither reappears in the scene.
        gameObject()->SetActive(false);
        SetView(true);
    }
}

}  // namespace volley
