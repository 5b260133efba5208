/*
 * Turns a frame's touches or mouse state into presses, drags, releases and clicks on controls.
 * `Process` breaks the input into pointer calls; a press is resolved by `SelectableAt`, which
 * builds on `RaycastAt`, and is stored in `_presses` under the pointer's id. Later moves and the
 * release go to that stored control, whatever lies under the pointer by then. `_presses`,
 * `_selected` and `_focused` hold plain pointers, so `Forget` has to run before a selectable is
 * destroyed.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/widget_walker.h"

namespace volley {
namespace {

// Picks the first one that is active and enabled, so a disabled selectable does not hide a live
// one on the same object.
Selectable* LiveSelectable(const GameObject& object) {
    for (Selectable* selectable : object.GetComponents<Selectable>()) {
        if (selectable->isActiveAndEnabled()) {
            return selectable;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    const Scene* scene = Engine::ActiveScene();
    return scene != nullptr ? scene->Service<EventSystem>() : nullptr;
}

GameObject* EventSystem::RaycastAt(const Vector2& position) const {
    if (owner() == nullptr) {
        return nullptr;
    }
    WalkWidgets(*owner(), _widgets);
    // The walk is bottom-most first: the first hit from the back lies on top.
    for (auto it = _widgets.rbegin(); it != _widgets.rend(); ++it) {
        const RectTransform& rect = *it->rect;
        if (rect.isActiveAndEnabled() && (rect.raycastTarget() || LiveSelectable(*it->object) != nullptr) &&
            rect.ScreenRect().Contains(position)) {
            return it->object;
        }
    }
    return nullptr;
}

bool EventSystem::IsPressed(const Selectable& control) const {
    for (const auto& [id, press] : _presses) {
        if (press.control == &control) {
            return true;
        }
    }
    return false;
}

Selectable* EventSystem::SelectableAt(const Vector2& position) const {
    for (GameObject* object = RaycastAt(position); object != nullptr; object = object->parent()) {
        // The nearest live selectable ends the search even when it is not interactable, so a press
        // on a disabled-looking button inside a clickable panel selects nothing rather than
        // reaching the panel.
        if (Selectable* selectable = LiveSelectable(*object)) {
            return selectable->IsInteractable() ? selectable : nullptr;
        }
    }
    return nullptr;
}

void EventSystem::PointerDown(int pointerId, const Vector2& position) {
    Selectable* control = SelectableAt(position);
    _selected = control != nullptr ? control->gameObject() : nullptr;
    // Stored even without a control; the entry replaces an earlier press of the same id and is in
    // place before the control's handler runs.
    _presses[pointerId] = Press{control, position};
    if (control != nullptr) {
        control->OnPointerDown(position);
    }
}

void EventSystem::PointerMove(int pointerId, const Vector2& position) {
    auto it = _presses.find(pointerId);
    if (it == _presses.end()) {
        return;
    }
    it->second.position = position;
    if (it->second.control != nullptr && it->second.control->IsInteractable()) {
        it->second.control->OnPointerDrag(position);
    }
}

void EventSystem::PointerUp(int pointerId, const Vector2& position, bool canceled) {
    auto it = _presses.find(pointerId);
    if (it == _presses.end()) {
        return;
    }
    Selectable* control = it->second.control;
    // Erased before the callbacks, so `IsPressed` no longer counts this pointer while they run and
    // `it` is not needed after a handler may have changed the map.
    _presses.erase(it);
    if (control == nullptr) {
        return;
    }
    control->OnPointerUp(position);
    // Tested after `OnPointerUp`, so a handler that disables or covers the control also prevents
    // the click.
    if (!canceled && control->IsInteractable() && SelectableAt(position) == control) {
        control->OnPointerClick();
    }
}

void EventSystem::Process(const InputSystem& input) {
    if (input.touchCount() > 0) {
        // Copy: a click may change the scene, never the input of this frame.
        const std::vector<Touch> touches = input.touches();
        for (const Touch& touch : touches) {
            switch (touch.phase) {
                case TouchPhase::Began:
                    PointerDown(touch.fingerId, touch.position);
                    break;
                case TouchPhase::Moved:
                    PointerMove(touch.fingerId, touch.position);
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    // The final position goes to the control as a drag first, so a slider ends
                    // where the finger lifted; after `PointerUp` the press is gone and a move
                    // would be ignored.
                    PointerMove(touch.fingerId, touch.position);
                    PointerUp(touch.fingerId, touch.position, touch.phase == TouchPhase::Canceled);
                    break;
                case TouchPhase::Stationary:
                    break;
            }
        }
        return;
    }
    const Vector2 position = input.mousePosition();
    if (input.GetMouseButtonDown(0)) {
        PointerDown(MousePointer, position);
    } else if (input.GetMouseButton(0)) {
        auto it = _presses.find(MousePointer);
        if (it != _presses.end() && it->second.position != position) {
            PointerMove(MousePointer, position);
        }
    } else if (input.GetMouseButtonUp(0)) {
        PointerMove(MousePointer, position);
        PointerUp(MousePointer, position);
    }
}

void EventSystem::Forget(const Selectable& selectable) {
    for (auto& [id, press] : _presses) {
        if (press.control == &selectable) {
            // The entry stays with a null control, so the pointer's later moves and its release
            // still find it and do nothing.
            press.control = nullptr;
        }
    }
    if (_selected == selectable.gameObject()) {
        _selected = nullptr;
    }
    if (_focused == &selectable) {
        _focused = nullptr;
    }
}

void AttachInput(Scene& scene, InputBackend* backend) {
    InputSystem* input = scene.AddService(std::make_unique<InputSystem>(backend));
    EventSystem* events = scene.AddService(std::make_unique<EventSystem>());
    input->SetPointerReader(events);
}

}  // namespace volley
