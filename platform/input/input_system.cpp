/*
 * Turns raw pointer events into the touch list, button flags and pointer position that game code
 * reads during a frame. BeginFrame polls the back end and hands the events to Advance, which ages
 * the previous frame's state, queues the events behind those still waiting and applies them in
 * order until one refuses. The pointer reader runs last, so it sees the finished state. The Input
 * functions at the end read the active scene's system and have defaults for when there is none,
 * except GetTouch, which asserts.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/scene/engine.h"

namespace volley {
namespace {

bool IsTouchEvent(InputEventType type) {
    return type == InputEventType::TouchDown || type == InputEventType::TouchMove ||
           type == InputEventType::TouchUp || type == InputEventType::TouchCancel;
}

}  // namespace

InputSystem::InputSystem(InputBackend* backend) : _backend(backend) {}

InputSystem* InputSystem::Current() {
    const Scene* scene = Engine::ActiveScene();
    return scene != nullptr ? scene->Service<InputSystem>() : nullptr;
}

// The reference points into _touches, which the next Advance may erase from or grow, so copy the
// touch to keep it longer than the frame.
const Touch& InputSystem::GetTouch(int index) const {
    VOLLEY_ASSERT(index >= 0 && index < touchCount(), "GetTouch(" + std::to_string(index) + ") with " +
                                                          std::to_string(touchCount()) + " touches");
    return _touches[static_cast<std::size_t>(index)];
}

// A button outside 0 to 2 reads as not pressed here and in the two getters below, where a bad
// touch index asserts.
bool InputSystem::GetMouseButtonDown(int button) const {
    return button >= 0 && button < MouseButtonCount && _buttons[static_cast<std::size_t>(button)].down;
}
bool InputSystem::GetMouseButton(int button) const {
    return button >= 0 && button < MouseButtonCount && _buttons[static_cast<std::size_t>(button)].held;
}
bool InputSystem::GetMouseButtonUp(int button) const {
    return button >= 0 && button < MouseButtonCount && _buttons[static_cast<std::size_t>(button)].up;
}

void InputSystem::PrepareFrame() {
    // Finished touches must go before the phases are reset below: once set to Stationary, an Ended
    // touch could no longer be told from a finger still down.
    std::erase_if(_touches, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : _touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2(0.0f);
    }
    // Only the one-frame flags are cleared; held carries over until a release or a cancel.
    for (Button& button : _buttons) {
        button.down = false;
        button.up = false;
    }
}

Touch* InputSystem::FindTouch(int fingerId) {
    for (Touch& touch : _touches) {
        if (touch.fingerId == fingerId) {
            return &touch;
        }
    }
    return nullptr;
}

// Down, up, down of one button in a single poll takes three frames: the up waits because down is
// set, and in the next frame the second down waits because up is set.
bool InputSystem::MouseEventFits(InputEventType type, int button) const {
    if (button < 0 || button >= MouseButtonCount) {
        return true;  // ignored anyway
    }
    const Button& state = _buttons[static_cast<std::size_t>(button)];
    if (type == InputEventType::MouseDown) {
        return !state.up;  // released this frame: the new press is next frame's
    }
    if (type == InputEventType::MouseUp) {
        return !state.down;  // pressed this frame: the release is next frame's
    }
    return true;
}

void InputSystem::ApplyMouse(InputEventType type, int button, const Vector2& position) {
    // The position is taken even when the button is out of range or the event changes nothing,
    // such as a second down while held.
    _mousePosition = position;
    if (button < 0 || button >= MouseButtonCount) {
        return;
    }
    Button& state = _buttons[static_cast<std::size_t>(button)];
    if (type == InputEventType::MouseDown && !state.held) {
        state.held = true;
        state.down = true;
    } else if (type == InputEventType::MouseUp && state.held) {
        state.held = false;
        state.up = true;
    }
}

bool InputSystem::Apply(const InputEvent& event) {
    if (!IsTouchEvent(event.type)) {
        if (event.type == InputEventType::PointerMove) {
            _mousePosition = event.position;
            return true;
        }
        if (!MouseEventFits(event.type, event.id)) {
            return false;
        }
        ApplyMouse(event.type, event.id, event.position);
        return true;
    }

    // The pointer stays good through the switch, because _touches grows only in the branch where
    // no touch was found.
    Touch* touch = FindTouch(event.id);
    const bool drivesMouse = _simulateMouse && touch != nullptr && _mouseFinger == event.id;
    switch (event.type) {
        case InputEventType::TouchDown: {
            if (touch != nullptr) {
                // The same finger again: lifted this frame means a new touch next frame; a finger that
                // is still down cannot go down twice.
                return touch->phase != TouchPhase::Ended && touch->phase != TouchPhase::Canceled;
            }
            // The mouse is claimed only at touch down. A finger that lands while button 0 is held,
            // or while another finger drives it, does not take over later.
            const bool takesMouse = _simulateMouse && _mouseFinger < 0 && !_buttons[0].held;
            // When the driving finger lifts and another lands in the same frame, button 0 already
            // shows its up, so the whole touch waits, not just its mouse half.
            if (takesMouse && !MouseEventFits(InputEventType::MouseDown, 0)) {
                return false;
            }
            _touches.push_back(Touch{event.id, event.position, Vector2(0.0f), TouchPhase::Began});
            if (takesMouse) {
                _mouseFinger = event.id;
                ApplyMouse(InputEventType::MouseDown, 0, event.position);
            }
            return true;
        }
        case InputEventType::TouchMove: {
            if (touch == nullptr) {
                return true;  // a move without a touch: nothing to move
            }
            if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
                return false;
            }
            const Vector2 delta = event.position - touch->position;
            // Several moves in one frame add up: 100 to 104 to 110 in x gives a delta of 10.
            touch->deltaPosition += delta;
            touch->position = event.position;
            // A touch that moves in its first frame stays Began, and a move of zero length leaves
            // it Stationary.
            if (touch->phase == TouchPhase::Stationary && (delta.x != 0.0f || delta.y != 0.0f)) {
                touch->phase = TouchPhase::Moved;
            }
            if (drivesMouse) {
                _mousePosition = event.position;
            }
            return true;
        }
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel: {
            if (touch == nullptr) {
                return true;
            }
            // A touch that began this frame must be seen as Began first, so its lift or cancel
            // waits a frame.
            if (touch->phase == TouchPhase::Began || touch->phase == TouchPhase::Ended ||
                touch->phase == TouchPhase::Canceled) {
                return false;
            }
            if (drivesMouse && !MouseEventFits(InputEventType::MouseUp, 0)) {
                return false;
            }
            touch->deltaPosition += event.position - touch->position;
            touch->position = event.position;
            touch->phase = event.type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            if (drivesMouse) {
                // Frees the mouse for the next finger that goes down; fingers already down do not
                // inherit it.
                _mouseFinger = -1;
                if (event.type == InputEventType::TouchUp) {
                    ApplyMouse(InputEventType::MouseUp, 0, event.position);
                } else {
                    // Taken away, not lifted: the button lets go without coming up, so that nothing
                    // that waits for a release (a launch, a click) takes the cancel for one.
                    _mousePosition = event.position;
                    _buttons[0].held = false;
                }
            }
            return true;
        }
        default:
            return true;
    }
}

void InputSystem::Advance(const std::vector<InputEvent>& events) {
    PrepareFrame();
    _waiting.insert(_waiting.end(), events.begin(), events.end());
    // The first refused event stays at the front and holds back all behind it, even those of other
    // fingers, which keeps the order.
    while (!_waiting.empty()) {
        if (!Apply(_waiting.front())) {
            break;
        }
        _waiting.pop_front();
    }
    if (_pointerReader != nullptr) {
        _pointerReader->Process(*this);
    }
}

void InputSystem::BeginFrame() {
    // Poll appends, so last frame's events would be applied again without this.
    _polled.clear();
    if (_backend != nullptr) {
        _backend->Poll(_polled);
    }
    // Runs without a back end too, so that waiting events and touch phases still move on.
    Advance(_polled);
}

namespace Input {

int touchCount() {
    const InputSystem* input = InputSystem::Current();
    return input ? input->touchCount() : 0;
}
Touch GetTouch(int index) {
    const InputSystem* input = InputSystem::Current();
    VOLLEY_ASSERT(input != nullptr, "Input::GetTouch without an input system");
    return input->GetTouch(index);
}
Vector2 mousePosition() {
    const InputSystem* input = InputSystem::Current();
    return input ? input->mousePosition() : Vector2(0.0f);
}
bool GetMouseButtonDown(int button) {
    const InputSystem* input = InputSystem::Current();
    return input != nullptr && input->GetMouseButtonDown(button);
}
bool GetMouseButton(int button) {
    const InputSystem* input = InputSystem::Current();
    return input != nullptr && input->GetMouseButton(button);
}
bool GetMouseButtonUp(int button) {
    const InputSystem* input = InputSystem::Current();
    return input != nullptr && input->GetMouseButtonUp(button);
}

}  // namespace Input

}  // namespace volley
