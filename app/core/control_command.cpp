/*
 * Routes one command to the user-interface driver by its kind and by the component found on the
 * named object. A click goes straight through, while a set is first turned from text into a bool
 * or a float. Text that does not convert is refused here, before the driver is called to change
 * anything.
 */
#include "app/core/control_command.h"

#include <charconv>
#include <cmath>

#include "platform/core/char_conv.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace volley {
namespace {

UiDriver::Result Refused(std::string message) {
    return UiDriver::Result{false, std::move(message)};
}

}  // namespace

// Every kind other than Click is handled as a set, so pointer events (Down, Move, Up) must not be
// passed in.
UiDriver::Result RunControlCommand(Scene& scene, const InputCommand& command) {
    if (command.kind == InputCommand::Kind::Click) {
        return UiDriver::Click(scene, command.name);
    }
    const GameObject* object = UiDriver::FindByName(scene, command.name);
    // The toggle is tested before the slider, so an object carrying both is set as a toggle. The
    // words match exactly: "on" works, "On" is refused.
    if (object != nullptr && object->GetComponent<Toggle>() != nullptr) {
        const std::string& v = command.value;
        if (v == "on" || v == "true" || v == "1") {
            return UiDriver::SetToggle(scene, command.name, true);
        }
        if (v == "off" || v == "false" || v == "0") {
            return UiDriver::SetToggle(scene, command.name, false);
        }
        return Refused("the toggle " + command.name + " is set on or off, not \"" + v + "\"");
    }
    if (object != nullptr && object->GetComponent<Slider>() != nullptr) {
        float value = 0.0f;
        const char* end = command.value.data() + command.value.size();
        const auto [ptr, error] = FloatFromChars(command.value.data(), end, value);
        // The number must use up the whole text: "0.5x" stops at the x, leaving ptr short of end,
        // and is refused.
        if (error != std::errc() || ptr != end || !std::isfinite(value)) {
            return Refused("the slider " + command.name + " is set to a number, not \"" + command.value +
                           "\"");
        }
        return UiDriver::SetSlider(scene, command.name, value);
    }
    // Neither: the driver names what is missing (no such object, or not a slider).
    return UiDriver::SetSlider(scene, command.name, 0.0f);
}

}  // namespace volley
