#pragma once
#include <iosfwd>

#include "app/run_options.h"

namespace volley {

class FrontEnd;

// Runs the game without a window as the options say and writes the report. Returns the exit status.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);
// The same run through a front end (the window); without seconds or rounds it runs until the player
// quits. Returns the exit status.
int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err, FrontEnd* frontEnd);

}  // namespace volley
