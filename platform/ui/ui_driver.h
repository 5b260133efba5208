#pragma once
// Operating widgets by object name, for headless runs, scripts and tests: what a player's tap on the
// control would do. A click is a press and a release of a pointer at the centre of the control's screen
// rectangle, through the event system's normal selection, so it reaches the control only when a player's
// tap there would: a control that is inactive, disabled, not interactable, on a hidden canvas, off the
// screen or covered by another widget (a panel over it) is refused with a reason, and nothing changes.
// Setting a slider or toggle by name selects it and sets the value, with the same checks except covering.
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

// Clicks the Button or flips the Toggle on the named object by a tap at its centre.
Result Click(Scene& scene, std::string_view name);
// Sets the named Slider's value (clamped as the slider does), notifying its bindings on a change.
Result SetSlider(Scene& scene, std::string_view name, float value);
// Sets the named Toggle's state, notifying its bindings on a change.
Result SetToggle(Scene& scene, std::string_view name, bool on);

}  // namespace UiDriver
}  // namespace volley
