#pragma once
// Starting our own program as child processes with an argument vector (no shell), and waiting for them.
#include <sys/types.h>
#include <string>
#include <vector>

namespace volley {

struct ChildProcess {
    pid_t pid = -1;
};

// Starts `program` with `arguments` (arguments[0] is the program's name as it sees it); its standard
// input reads nothing and its standard output and error go to `logPath`. Returns pid -1 and says why
// in `error` when it could not be started.
ChildProcess StartChild(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& logPath, std::string& error);

// Waits for any child to end: its pid and exit status (128 + the signal when a signal ended it);
// pid -1 when there is no child left.
pid_t WaitForChild(int& status);

// Runs `program` (looked up on PATH when it has no slash) with `arguments`, its standard input reading
// nothing, and waits for it: its exit status (as WaitForChild's; -1 when it could not be started, with
// the reason in `error`), with its standard output in `out` and its standard error in `error`.
int RunAndCapture(const std::string& program, const std::vector<std::string>& arguments, std::string& out,
                  std::string& error);

// The running program's own file, for starting it again.
std::string OwnExecutable();

}  // namespace volley
