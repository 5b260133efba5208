/*
 * Passes a quit request to the scene's engine, doing nothing without one.
 */
#include "platform/ui/quit_control.h"

#include "platform/scene/engine.h"

namespace volley {

void QuitControl::Quit() {
    if (Engine* engine = scene() != nullptr ? scene()->engine() : nullptr) {
        engine->RequestQuit();
    }
}

}  // namespace volley
