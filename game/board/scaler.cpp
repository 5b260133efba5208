#include "game/board/scaler.h"

#include "platform/core/assert.h"
#include "platform/scene/game_object.h"

namespace volley {

void Scaler::Scale() {
    VOLLEY_ASSERT(_target != nullptr, "the hit pulse has no view to scale");
    _scaleTween = Tweens::ScaleTo(_target, 0.8f, 0.1f).From(1.0f).SetLoops(2, LoopType::Yoyo);
}

void Scaler::Reset() {
    if (_scaleTween.IsSet()) {
        Tweens::Kill(_scaleTween);
    }
    if (_target != nullptr) {
        _target->SetLocalScale(Vector3(1.0f));
    }
}

}  // namespace volley
