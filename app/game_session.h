#pragma once
// One run of the game, as every front end drives it: the headless runner, the window and the browser's
// page. Start puts the game together from the options and the front end's back ends (folders, seeds,
// the recording, the input script, the built-in player, the engine and its scene); Frame plays one
// frame; Finish writes what the run was asked to write (the report, the recording's end, the trace)
// and says how the run went. The front end only shows the game: what a player sees is in the scene.
#include <iosfwd>
#include <memory>

#include "app/core/run_options.h"

namespace volley {

class Engine;
class FrontEnd;
class InterruptSignals;
class ReplayPlayback;
class RunStats;

class GameSession {
  public:
    // Starts a run through `frontEnd`, fed by `playback` in place of a player when there is one (it is
    // not opened here: see ReplayPlayback::Open). With `interrupts`, a signal it caught ends the run
    // after the frame. nullptr when the run cannot start (one line on `err`; the exit status is 2). The
    // front end, the playback and the interrupts must outlive the session.
    static std::unique_ptr<GameSession> Start(const RunOptions& options, FrontEnd& frontEnd,
                                              std::ostream& out, std::ostream& err,
                                              ReplayPlayback* playback = nullptr,
                                              const InterruptSignals* interrupts = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Plays one frame; false once the run is over (its frames or rounds done, the front end closed, a
    // signal caught, a script or a recording that cannot go on). Nothing happens after that.
    bool Frame();
    // Ends the run: writes the report, the recording and the trace, lets the scene go. Returns the exit
    // status: 0, 1 when something could not be written or the run stopped short of its rounds, 2 when
    // the run failed (nothing is reported then).
    int Finish();

    Engine& engine();
    const RunStats& stats() const;
    // Frames played so far.
    long long frames() const;

  private:
    struct State;
    explicit GameSession(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

}  // namespace volley
