/*
 * Keeps a block's health, label, pulse and feedback in step. Awake binds the scaler to the view,
 * Init sets the health, and TakeDamage either lowers it or ends the block by deactivating its
 * object. Listeners learn of hits, destruction and score through class-wide events.
 */
#include "game/board/cube.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/assert.h"
#include "platform/feedback/feedback_player.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace volley {
namespace {

// The health left after a survived hit. A negative damage (a scene value) heals; the sum saturates at
// the int range instead of overflowing.
int Subtract(int health, int damage) {
    // Widened before subtracting: health 2147483647 with damage -1 gives 2147483648, which is cut
    // back to 2147483647. The caller ensures damage < health, so the result is at least 1.
    const std::int64_t left = static_cast<std::int64_t>(health) - damage;
    return left > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(left);
}

}  // namespace

void Cube::Validate() const {
    ValidateView();
    RequireField(_numberText != nullptr, "_numberText");
}

void Cube::ValidateView() const {
    RequireField(_viewTransform != nullptr, "_viewTransform");
    RequireField(_feedbackPlayer != nullptr, "_feedbackPlayer");
}

void Cube::Awake() {
    _scaler = Scaler(_viewTransform);
}

void Cube::OnEnable() {
    Bomb::BombExplodedEvent.Subscribe(this, &Cube::OnBombExploded);
}

void Cube::OnDisable() {
    Bomb::BombExplodedEvent.Unsubscribe(this, &Cube::OnBombExploded);
    // Both view references are used unchecked here; ValidateView requires them.
    _feedbackPlayer->Stop();
    _viewTransform->SetLocalPosition(Vector3(0.0f));
    _scaler.Reset();
}

void Cube::Init(int health) {
    // ValidateView does not cover the label, so it is checked again before use.
    VOLLEY_ASSERT(_numberText != nullptr, Describe() + ": _numberText is not set");
    Health = health;
    _numberText->SetText(std::to_string(Health));
}

void Cube::TakeDamage(int damage) {
    const int old = Health;
    // Health 5 hit by 3 leaves 2 and scores 3; hit by 5 or 8, the block is destroyed and scores 5.
    if (damage < old) {
        Health = Subtract(old, damage);
        _numberText->SetText(std::to_string(Health));
        _scaler.Scale();
        DamagedEvent.Raise(damage);
        AddingScoreEvent.Raise(damage);
    } else {
        // Zeroed before the events, so listeners already see 0; the score uses the saved value.
        Health = 0;
        DestroyedEvent.Raise(gameObject()->position(), _viewMaterial);
        gameObject()->SetActive(false);
        AddingScoreEvent.Raise(old);
    }
}

void Cube::OnBombExploded(Vector3 /*position*/) {
    _feedbackPlayer->Play();
}

}  // namespace volley
