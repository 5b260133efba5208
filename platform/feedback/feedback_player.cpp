/*
 * Shakes a target object by giving it a fresh offset from a remembered rest position on each
 * Update, until the time is up or Stop puts it back.
 */
#include "platform/feedback/feedback_player.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/time.h"

namespace volley {

void FeedbackPlayer::Play() {
    ++_playCount;
    if (_target == nullptr) {
        return;
    }
    // A restart during a shake keeps the old rest position; the current one already includes an
    // offset.
    if (!_playing) {
        _restPosition = _target->localPosition();
    }
    _playing = true;
    _elapsed = 0.0f;
}

void FeedbackPlayer::Stop() {
    if (_playing && _target != nullptr) {
        _target->SetLocalPosition(_restPosition);
    }
    _playing = false;
}

void FeedbackPlayer::Update() {
    if (!_playing) {
        return;
    }
    _elapsed += Time::deltaTime();
    // This return also keeps a zero _duration from the division below.
    if (_elapsed >= _duration) {
        Stop();
        return;
    }
    // A deterministic wave, so that seeded runs replay exactly.
    const float decay = 1.0f - _elapsed / _duration;
    const float phase = _elapsed * _frequency * 6.2831853f;
    const Vector3 offset(std::sin(phase), std::sin(phase * 1.3f + 1.0f) * 0.5f, 0.0f);
    _target->SetLocalPosition(_restPosition + offset * (_amplitude * decay));
}

void FeedbackPlayer::OnDisable() {
    Stop();
}

}  // namespace volley
