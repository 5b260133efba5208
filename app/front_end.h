#pragma once
// What a run of the game shows itself through. The headless run has none; the window's front end pumps
// the window's events before each frame, draws through its renderer during the frame and presents the
// frame after it. The runner owns the frame loop either way, so a scripted game plays the same frames
// in the window and headless.
#include <functional>

#include "app/replay/recording.h"

namespace volley {

class Engine;
class InputBackend;
class RenderBackend;

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;
    // The player's input; nullptr when the runner's script (or autoplayer) plays.
    virtual InputBackend* input() = 0;
    virtual RenderBackend* render() = 0;
    // Before each frame; false when the player closed the window.
    virtual bool BeforeFrame(Engine& engine) = 0;
    // Real seconds of the coming frame: `scripted` when a script plays (replayable), else the clock's.
    virtual double FrameSeconds(double scripted) = 0;
    virtual void AfterFrame(Engine& engine) = 0;
    // Told of what the front end does to the game between frames other than through input(): a pause or
    // a resume, a control clicked by name (Esc opening the pause panel). A recording keeps them.
    virtual void SetActionObserver(std::function<void(const ControlAction&)> /*observer*/) {}
};

}  // namespace volley
