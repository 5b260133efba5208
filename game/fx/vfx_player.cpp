#include "game/fx/vfx_player.h"

#include "platform/core/assert.h"
#include "platform/scene/game_object.h"

namespace volley {

void VFXPlayer::Awake() {
    VOLLEY_ASSERT(_vfx != nullptr, Describe() + ": _vfx is not set");
    _renderer = _vfx->gameObject()->GetComponent<Renderer>();
}

void VFXPlayer::Play() {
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
