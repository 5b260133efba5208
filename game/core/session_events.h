#pragma once
// The class-wide events that the heads-up display raises for the balls, in a leaf header of their own so
// that the balls listen without knowing the display (UIViewerGame::ReturningToFinishEvent names the same
// event).
#include "platform/core/event.h"

namespace volley {

struct SessionEvents {
    // The back-to-finish button was clicked: every active ball returns.
    static inline Event<> ReturningToFinishEvent;
};

}  // namespace volley
