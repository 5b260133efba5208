#include "platform/ui/ui_driver.h"

#include <functional>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace volley::UiDriver {
namespace {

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

template <class Control>
Result Operate(Scene& scene, std::string_view name, const char* kind,
               const std::function<void(Control&)>& act) {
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
    if (EventSystem* events = scene.Service<EventSystem>()) {
        events->SetSelectedGameObject(object);
    }
    act(*control);
    return Result{true, {}};
}

}  // namespace

GameObject* FindByName(const Scene& scene, std::string_view name) {
    if (!name.empty() && name.front() == '/') {
        return scene.Find(name);
    }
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
    if (object != nullptr && object->GetComponent<Button>() == nullptr &&
        object->GetComponent<Toggle>() != nullptr) {
        return Operate<Toggle>(scene, name, "toggle", [](Toggle& toggle) { toggle.Click(); });
    }
    return Operate<Button>(scene, name, "button or toggle", [](Button& button) { button.Click(); });
}

Result SetSlider(Scene& scene, std::string_view name, float value) {
    return Operate<Slider>(scene, name, "slider", [value](Slider& slider) { slider.SetValue(value); });
}

Result SetToggle(Scene& scene, std::string_view name, bool on) {
    return Operate<Toggle>(scene, name, "toggle", [on](Toggle& toggle) { toggle.SetIsOn(on); });
}

}  // namespace volley::UiDriver
