#pragma once
// What a run of the game shows itself through: the window, the browser's page, or the headless front
// end (headless_front_end.h). The game session (game_session.h) owns the frame: before each one the
// front end pumps its events, the engine draws through the front end's renderer during the frame, and
// the front end presents it after. A scripted game plays the same frames on every front end.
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
    // Where frames are drawn; nullptr draws nothing (the frame is not even built).
    virtual RenderBackend* render() = 0;
    // Without a number of seconds or rounds, whether the game runs until the player closes it (the
    // window, the page) rather than for one frame (headless).
    virtual bool RunsUntilClosed() const { return true; }
    // Once the engine has started the scene, before the first frame.
    virtual void Started(Engine& /*engine*/) {}
    // Before each frame; false when the player closed the window.
    virtual bool BeforeFrame(Engine& engine) = 0;
    // Whether the frame after BeforeFrame is played: a hidden page plays none, and the game waits.
    virtual bool PlaysThisFrame() const { return true; }
    // Real seconds of the coming frame: `scripted` when a script plays (replayable), else the clock's.
    virtual double FrameSeconds(double scripted) = 0;
    virtual void AfterFrame(Engine& engine) = 0;
    // Told of what the front end does to the game between frames other than through input(): a pause or
    // a resume, a control clicked by name (Esc opening the pause panel). A recording keeps them.
    virtual void SetActionObserver(std::function<void(const ControlAction&)> /*observer*/) {}
};

}  // namespace volley
