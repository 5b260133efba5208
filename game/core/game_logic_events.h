#pragma once
// The class-wide events of the session controller, in a header of their own so that the board and the
// screens can listen without knowing the controller.
#include "platform/core/event.h"

namespace volley {

struct GameLogicEvents {
    // First step of every new-round sequence, when all balls are back: every row item moves one cell.
    static inline Event<> MovingOnOneCellEvent;
    // When the last ball of a volley has been launched.
    static inline Event<> ShowingBackToFinishButtonEvent;
    // After the next row was generated: the new round number, then the ball count.
    static inline Event<int, int> RoundComplitedEvent;
};

}  // namespace volley
