#pragma once
#include <iosfwd>

#include "app/run_options.h"

namespace volley {

// Runs the game without a window as the options say and writes the report. Returns the exit status.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace volley
