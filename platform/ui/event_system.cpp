#include "platform/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace volley {
namespace {

std::vector<EventSystem*>& LiveSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

Selectable* LiveSelectable(const GameObject& object) {
    for (Selectable* selectable : object.GetComponents<Selectable>()) {
        if (selectable->isActiveAndEnabled()) {
            return selectable;
        }
    }
    return nullptr;
}

struct Hit {
    GameObject* object = nullptr;
    int sortOrder = 0;
    long long drawIndex = -1;
};

// Walks the hierarchy in drawing order; `canvasOrder` is set once under an enabled canvas.
void Collect(GameObject& object, const Vector2& point, const int* canvasOrder, long long& drawIndex,
             Hit& best) {
    if (!object.activeInHierarchy()) {
        return;
    }
    int order = 0;
    const int* under = canvasOrder;
    if (const auto* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->isActiveAndEnabled()) {
            return;  // a hidden canvas hides its whole tree
        }
        order = canvas->sortOrder();
        under = &order;
    }
    const long long index = drawIndex++;
    if (under != nullptr) {
        const auto* rect = object.GetComponent<RectTransform>();
        if (rect != nullptr && rect->isActiveAndEnabled() &&
            (rect->raycastTarget() || LiveSelectable(object) != nullptr) &&
            rect->ScreenRect().Contains(point)) {
            if (best.object == nullptr || *under > best.sortOrder ||
                (*under == best.sortOrder && index > best.drawIndex)) {
                best = Hit{&object, *under, index};
            }
        }
    }
    for (GameObject* child : object.children()) {
        Collect(*child, point, under, drawIndex, best);
    }
}

}  // namespace

EventSystem::EventSystem() {
    LiveSystems().push_back(this);
}

EventSystem::~EventSystem() {
    auto& systems = LiveSystems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

EventSystem* EventSystem::current() {
    return LiveSystems().empty() ? nullptr : LiveSystems().back();
}

GameObject* EventSystem::RaycastAt(const Vector2& position) const {
    if (owner() == nullptr) {
        return nullptr;
    }
    Hit best;
    long long drawIndex = 0;
    const std::vector<GameObject*> roots = owner()->roots();
    for (GameObject* root : roots) {
        Collect(*root, position, nullptr, drawIndex, best);
    }
    return best.object;
}

Selectable* EventSystem::SelectableAt(const Vector2& position) const {
    for (GameObject* object = RaycastAt(position); object != nullptr; object = object->parent()) {
        if (Selectable* selectable = LiveSelectable(*object)) {
            return selectable->IsInteractable() ? selectable : nullptr;
        }
    }
    return nullptr;
}

void EventSystem::PointerDown(int pointerId, const Vector2& position) {
    Selectable* control = SelectableAt(position);
    _selected = control != nullptr ? control->gameObject() : nullptr;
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
    _presses.erase(it);
    if (control == nullptr) {
        return;
    }
    control->OnPointerUp(position);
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
            press.control = nullptr;
        }
    }
    if (_selected == selectable.gameObject()) {
        _selected = nullptr;
    }
}

}  // namespace volley
