/*
 * Starts a particle system on request and polls it each frame to see when it has stopped.
 */
#include "game/fx/vfx_player.h"

#include "platform/core/assert.h"
#include "platform/scene/game_object.h"

namespace volley {

void VFXPlayer::Validate() const {
    RequireField(_vfx != nullptr, "_vfx");
}

void VFXPlayer::Awake() {
    _renderer = _vfx->gameObject()->GetComponent<Renderer>();
}

void VFXPlayer::Play() {
    // Tests the whole hierarchy, but SetActive is called on this object alone; activation comes
    // before the particles start.
    if (!gameObject()->activeInHierarchy()) {
        gameObject()->SetActive(true);
    }
    _vfx->Play();
}

void VFXPlayer::SetMaterial(Material* material) {
    if (_renderer != nullptr) {
        _renderer->SetMaterial(material);
    }
}

void VFXPlayer::Update() {
    if (_autoDisableObject && _vfx->isStopped()) {
        gameObject()->SetActive(false);
    }
}

}  // namespace volley
