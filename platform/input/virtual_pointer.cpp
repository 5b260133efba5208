/*
 * Turns press, move and release calls into touch events of one fixed finger, queued until the next
 * poll takes them behind the inner back end's events. The down flag follows the queueing, not the
 * polling, so the queued events form a proper sequence even when several calls fall between two
 * polls.
 */
#include "platform/input/virtual_pointer.h"

namespace volley {

void VirtualPointer::Queue(InputEventType type) {
    _queued.push_back(InputEvent{type, _position, FingerId});
}

void VirtualPointer::Press(const Vector2& position) {
    _position = position;
    Queue(_down ? InputEventType::TouchMove : InputEventType::TouchDown);
    _down = true;
}

void VirtualPointer::Move(const Vector2& position) {
    if (!_down || position == _position) {
        return;
    }
    _position = position;
    Queue(InputEventType::TouchMove);
}

void VirtualPointer::Release() {
    if (_down) {
        Queue(InputEventType::TouchUp);
        _down = false;
    }
}

void VirtualPointer::Cancel() {
    if (_down) {
        Queue(InputEventType::TouchCancel);
        _down = false;
    }
}

void VirtualPointer::Tap(const Vector2& position) {
    // With the finger still down, Press would queue a move and the tap would merely end the older
    // touch.
    Cancel();
    Press(position);
    Release();
}

void VirtualPointer::Poll(std::vector<InputEvent>& events) {
    if (_inner != nullptr) {
        _inner->Poll(events);
    }
    events.insert(events.end(), _queued.begin(), _queued.end());
    _queued.clear();
}

}  // namespace volley
