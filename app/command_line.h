#pragma once
// The `volley` command line.
#include <iosfwd>
#include <string>
#include <vector>

namespace volley {

// Runs the program for the given arguments (argv[0] first); returns the exit status:
// 0 success, 1 a command that failed (an unreadable save), 2 bad arguments or a bad scene description.
int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace volley
