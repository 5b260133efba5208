/*
 * Starts a program with posix_spawn, its output sent to a log file, and collects ended children
 * one at a time with waitpid.
 */
#include "app/balance/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace volley {

ChildProcess StartChild(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& logPath, std::string& error) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // These pointers lead into the caller's strings, which must stay unchanged until
        // posix_spawn returns; the null pushed after them marks the end of the list.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the opening of the log: standard error then shares its file position, and
    // neither stream overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    ChildProcess child;
    const int result = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, and the pid is unspecified after a failure, so
    // it is set back to -1.
    if (result != 0) {
        error = "cannot start " + program + ": " + std::strerror(result);
        child.pid = -1;
    }
    return child;
}

pid_t WaitForChild(int& status) {
    int raw = 0;
    pid_t pid;
    do {
        pid = waitpid(-1, &raw, 0);
    } while (pid < 0 && errno == EINTR);
    if (pid < 0) {
        return -1;
    }
    // A child ended by signal 9 gives 137.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
    return pid;
}

std::string OwnExecutable() {
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return self.empty() ? std::string("/proc/self/exe") : self.string();
}

}  // namespace volley
