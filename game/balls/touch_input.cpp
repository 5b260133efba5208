/*
 * Each frame passes one gate, the selection check, and then takes one of two input paths chosen by
 * _isTouch. Both paths raise the same static events, so a subscriber need not know which device is
 * in use.
 */
#include "game/balls/touch_input.h"

#include "platform/input/input_system.h"
#include "platform/ui/event_system.h"

namespace volley {

void TouchInput::OnEnable() {
    // The fallback is stored, so a panel set by the scene or by an earlier enable is kept.
    if (_touchPanel == nullptr) {
        _touchPanel = gameObject();
    }
}

void TouchInput::Update() {
    const EventSystem* events = EventSystem::current();
    if (events == nullptr || events->currentSelectedGameObject() != _touchPanel) {
        return;
    }
    if (_isTouch) {
        HandleTouches();
    } else {
        HandleMouse();
    }
}

void TouchInput::HandleTouches() {
    // The count is read once: subscribers run inside the loop but cannot change this frame's touches.
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch touch = Input::GetTouch(i);
        if (touch.phase == TouchPhase::Began) {
            InputBeginEvent.Raise(touch.position, i);
        }
        // Began counts here too, so a tap that never moves still reports one position between its
        // begin and its end.
        if (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Moved) {
            InputMovingEvent.Raise(touch.position, i);
        }
        if (touch.phase == TouchPhase::Ended) {
            InputEndedEvent.Raise(touch.position, i);
        }
    }
}

void TouchInput::HandleMouse() {
    constexpr int button = 0;
    const Vector2 position = Input::mousePosition();
    if (Input::GetMouseButtonDown(button)) {
        InputBeginEvent.Raise(position, button);
    }
    // True for as long as the button is down, so a mouse held still keeps raising this, unlike a
    // still touch.
    if (Input::GetMouseButton(button)) {
        InputMovingEvent.Raise(position, button);
    }
    if (Input::GetMouseButtonUp(button)) {
        InputEndedEvent.Raise(position, button);
    }
}

}  // namespace volley
