#pragma once
// Where pointer events come from: the window's event queue on the desktop, a script in headless runs.
// The input system polls it once at the very beginning of every frame; the back end appends the events
// that happened since the previous poll, oldest first. Main thread only.
#include <vector>

#include "platform/input/input_event.h"

namespace volley {

class InputBackend {
  public:
    virtual ~InputBackend() = default;
    virtual void Poll(std::vector<InputEvent>& events) = 0;
};

}  // namespace volley
