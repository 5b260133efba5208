#pragma once
// `volley --replay FILE` in the window: the recorded game plays again as it was, at its recorded frame
// times, and the viewer can stop it, step it and move through it. Keys:
//   Space         pause / go on
//   . (period)    one recorded frame (pausing first)
//   + / -         faster / slower: 0.25x, 0.5x, 1x, 2x, 4x, 8x
//   Right / Left  5 seconds of the game ahead / back (back: the game starts again from its recording
//                 and runs ahead, undrawn, to there)
//   Home          back to the start
//   Esc, Ctrl+Q, closing the window: the end
// The window shows the recorded screen (shrunk to fit the display); its title says where the replay is,
// and each change is said on the standard error. A replay never takes the player's input, never
// writes the player's save, preferences or journal, and counts no launch. With --screenshot the
// window closes at the recording's end and its last frame is written there.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/core/run_options.h"
#include "app/watch_replay_buttons.h"

namespace volley {

int RunWindowReplay(const RunOptions& options, std::ostream& out, std::ostream& err);

// Replays watched beside the game, each in a window and a process of its own (`volley --replay FILE`):
// a second engine that leaves the game being played untouched. The processes are reaped as they end,
// and those still open close with the game.
class ReplayWindows {
  public:
    // `program`: this game's program (OwnExecutable).
    explicit ReplayWindows(std::string program) : _program(std::move(program)) {}
    ~ReplayWindows();
    ReplayWindows(const ReplayWindows&) = delete;
    ReplayWindows& operator=(const ReplayWindows&) = delete;
    // False with the reason in `error` when the program cannot be started.
    bool Start(const std::string& recording, std::string& error);
    void Reap();
    std::size_t running() const { return _running.size(); }

  private:
    std::string _program;
    std::vector<int> _running;
};

}  // namespace volley
