#pragma once
// Carries out an input script's command on a user-interface control: a click, or a set of a slider (a
// number) or a toggle (on/off, true/false, 1/0). A refused command says why; nothing changes then.
#include "app/core/input_script.h"
#include "platform/ui/ui_driver.h"

namespace volley {

class Scene;

UiDriver::Result RunControlCommand(Scene& scene, const InputCommand& command);

}  // namespace volley
