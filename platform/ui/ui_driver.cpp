/*
 * Finds an object by name, checks that its control can be used now, then acts on it. A click
 * becomes a pointer press and release sent to the event system, while setting a slider or toggle
 * selects its object and calls the control's own setter. Each operation passes through the same
 * chain of checks, which returns a refusal with its reason before the action runs. No state is
 * kept between calls.
 */
#include "platform/ui/ui_driver.h"

#include <functional>

#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace volley::UiDriver {
namespace {

// The pointer of a click by name: neither the mouse (-1) nor a finger (0 and up), so that a click never
// ends a press of the player's.
constexpr int DriverPointer = -2;

// Depth-first, testing an object before its children, so the first match in hierarchy order is
// returned.
GameObject* Search(GameObject& object, std::string_view name, bool activeOnly) {
    if (object.name() == name && (!activeOnly || object.activeInHierarchy())) {
        return &object;
    }
    for (GameObject* child : object.children()) {
        if (GameObject* found = Search(*child, name, activeOnly)) {
            return found;
        }
    }
    return nullptr;
}

// Whether every canvas above the control is shown.
bool OnShownCanvas(const GameObject& object) {
    // Starts at the object itself and goes on past a shown canvas, since a hidden one further up
    // hides the control too. An object under no canvas passes.
    for (const GameObject* at = &object; at != nullptr; at = at->parent()) {
        if (const auto* canvas = at->GetComponent<Canvas>();
            canvas != nullptr && !canvas->isActiveAndEnabled()) {
            return false;
        }
    }
    return true;
}

Result Refuse(std::string message) {
    return Result{false, std::move(message)};
}

// The checks run from "does it exist" to "can it be seen", and the first that fails supplies the
// message. `act` can therefore rely on an interactable control of the right type on an active
// object.
template <class Control>
Result Operate(Scene& scene, std::string_view name, const char* kind,
               const std::function<Result(Control&)>& act) {
    GameObject* object = FindByName(scene, name);
    if (object == nullptr) {
        return Refuse("no object named \"" + std::string(name) + "\"");
    }
    Control* control = object->GetComponent<Control>();
    if (control == nullptr) {
        return Refuse(object->Path() + " has no " + kind);
    }
    if (!object->activeInHierarchy()) {
        return Refuse(object->Path() + " is inactive");
    }
    if (!control->IsInteractable()) {
        return Refuse(object->Path() + ": the " + std::string(kind) + " is disabled or not interactable");
    }
    if (!OnShownCanvas(*object)) {
        return Refuse(object->Path() + " is on a hidden canvas");
    }
    return act(*control);
}

// Selects the control in the event system, as a press on it would, then runs `change`.
template <class Control>
std::function<Result(Control&)> SelectThen(Scene& scene, std::function<void(Control&)> change) {
    // The scene is captured by reference, so the returned function must not outlive it; Operate
    // runs it within the same call. Without an event system the selection is skipped and the
    // change still happens.
    return [&scene, change = std::move(change)](Control& control) {
        if (EventSystem* events = scene.Service<EventSystem>()) {
            events->SetSelectedGameObject(control.gameObject());
        }
        change(control);
        return Result{true, {}};
    };
}

}  // namespace

GameObject* FindByName(const Scene& scene, std::string_view name) {
    if (!name.empty() && name.front() == '/') {
        return scene.Find(name);
    }
    // Two full passes over the roots: an active "Play" under the last root beats an inactive one
    // under the first. The second pass still finds inactive objects, so Operate can report "is
    // inactive" instead of an unknown name.
    for (bool activeOnly : {true, false}) {
        for (GameObject* root : scene.roots()) {
            if (GameObject* found = Search(*root, name, activeOnly)) {
                return found;
            }
        }
    }
    return nullptr;
}

Result Click(Scene& scene, std::string_view name) {
    GameObject* object = FindByName(scene, name);
    // A Button wins when the object has both controls. An object with neither goes down the Button
    // path, whose refusal names both kinds.
    const bool toggle = object != nullptr && object->GetComponent<Button>() == nullptr &&
                        object->GetComponent<Toggle>() != nullptr;
    // `object` may be null here, but Operate looks up the same name and refuses a missing object
    // before it calls this.
    const auto tap = [&scene, object](Selectable& control) -> Result {
        auto* events = scene.Service<EventSystem>();
        const auto* rect = object->GetComponent<RectTransform>();
        if (events == nullptr || rect == nullptr) {
            return Refuse(object->Path() + " has no place on the screen to press");
        }
        const Vector2 centre = rect->ScreenRect().center();
        const std::string at = " at (" + std::to_string(static_cast<int>(centre.x)) + ", " +
                               std::to_string(static_cast<int>(centre.y)) + ")";
        // Written as a negated "inside" test so that a NaN coordinate is refused as well. The far
        // edges are outside: at a width of 540, 539.5 passes and 540 does not.
        if (!(centre.x >= 0.0f && centre.y >= 0.0f && centre.x < static_cast<float>(Screen::width()) &&
              centre.y < static_cast<float>(Screen::height()))) {
            return Refuse(object->Path() + ": its centre" + at + " is off the screen");
        }
        // The tap goes to whatever is top-most at that point, so without this test it could press
        // another control. RaycastAt serves only to name what covers this one.
        if (events->SelectableAt(centre) != &control) {
            const GameObject* top = events->RaycastAt(centre);
            return Refuse(object->Path() + " is covered by " + (top != nullptr ? top->Path() : "nothing") +
                          at);
        }
        // Both events use the same pointer and point, so the release falls where the press did and
        // counts as a click.
        events->PointerDown(DriverPointer, centre);
        events->PointerUp(DriverPointer, centre);
        return Result{true, {}};
    };
    if (toggle) {
        return Operate<Toggle>(scene, name, "toggle", tap);
    }
    return Operate<Button>(scene, name, "button or toggle", tap);
}

Result SetSlider(Scene& scene, std::string_view name, float value) {
    return Operate<Slider>(scene, name, "slider",
                           SelectThen<Slider>(scene, [value](Slider& slider) { slider.SetValue(value); }));
}

Result SetToggle(Scene& scene, std::string_view name, bool on) {
    return Operate<Toggle>(scene, name, "toggle",
                           SelectThen<Toggle>(scene, [on](Toggle& toggle) { toggle.SetIsOn(on); }));
}

}  // namespace volley::UiDriver
