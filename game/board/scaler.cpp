#include "game/board/scaler.h"

#include "platform/core/assert.h"
#include "platform/scene/game_object.h"

namespace volley {

void Scaler::Scale() {
    VOLLEY_ASSERT(_target != nullptr, "the hit pulse has no view to scale");
    // A pulse still running starts again: of two pulses on one view only the newer one would show (it
    // sets the scale last every frame and ends last), and a block under a volley is hit every few frames.
    if (_scaleTween.IsSet() && Tweens::Restart(*_target->scene(), _scaleTween)) {
        return;
    }
    _scaleTween = Tweens::ScaleTo(_target, 0.8f, 0.1f).From(1.0f).SetLoops(2, LoopType::Yoyo);
}

void Scaler::Reset() {
    if (_scaleTween.IsSet() && _target != nullptr) {
        Tweens::Kill(*_target->scene(), _scaleTween);
    }
    if (_target != nullptr) {
        _target->SetLocalScale(Vector3(1.0f));
    }
}

}  // namespace volley
