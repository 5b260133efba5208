#pragma once
// Operating widgets by object name, for headless runs, scripts and tests: what a player's tap on the
// control would do, without aiming at its pixels. A click selects the control in the event system (as a
// press on it would) and then clicks it; a control that the player could not click (inactive object,
// disabled, not interactable, hidden canvas) is refused with a reason, and nothing changes.
//
// A name starting with "/" is an absolute object path; any other name is matched against object names,
// the first active one in hierarchy order winning over inactive ones.
#include <string>
#include <string_view>

namespace volley {

class GameObject;
class Scene;

namespace UiDriver {

struct Result {
    bool ok = false;
    std::string message;  // why it was refused; empty on success
    explicit operator bool() const { return ok; }
};

GameObject* FindByName(const Scene& scene, std::string_view name);

// Clicks the Button or flips the Toggle on the named object.
Result Click(Scene& scene, std::string_view name);
// Sets the named Slider's value (clamped as the slider does), notifying its bindings on a change.
Result SetSlider(Scene& scene, std::string_view name, float value);
// Sets the named Toggle's state, notifying its bindings on a change.
Result SetToggle(Scene& scene, std::string_view name, bool on);

}  // namespace UiDriver
}  // namespace volley
