#pragma once
#include <iosfwd>

#include "app/core/run_options.h"

namespace volley {

class FrontEnd;
class InterruptSignals;
class ReplayPlayback;

// Runs the game without a window as the options say and writes the report. Returns the exit status.
// SIGTERM or SIGINT ends the run after its frame: the report (with "interrupted" naming the signal)
// and the preferences are written as at the end of a run, and the process then ends by that signal.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);
// The same run (a game session, game_session.h) through a front end, the headless one when it is null;
// without seconds or rounds a front end that runs until closed (the window) plays until the player quits.
// With `interrupts`, a signal it caught ends the run after the frame. With --replay in the options, the
// recording plays in place of a player. Returns the exit status.
int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err, FrontEnd* frontEnd,
            const InterruptSignals* interrupts = nullptr);
// The same run fed by a recording already opened (replay_playback.h) in place of a player.
int RunRecordedGame(const RunOptions& options, std::ostream& out, std::ostream& err, FrontEnd* frontEnd,
                    ReplayPlayback& playback, const InterruptSignals* interrupts = nullptr);

}  // namespace volley
