/*
 * Starts programs with posix_spawn and reduces the way they end to one number. StartChild returns
 * at once, with output going to a log file, and WaitForChild later collects whichever child ends
 * first, so several can run together. RunAndCapture starts one program, drains its output into
 * strings and waits for that pid alone. WaitForChild must not run in another thread meanwhile,
 * since it would take that child too.
 */
#include "app/balance/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace volley {
namespace {

// The arguments as execve takes them; they point into `arguments`.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // No count is passed along, so the null pointer is what ends the list.
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

ChildProcess StartChild(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& logPath, std::string& error) {
    std::vector<char*> argv = ArgumentPointers(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the open of standard output. Sharing that one descriptor gives both streams a
    // single file position, so neither overwrites the other in the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    ChildProcess child;
    const int result = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        error = "cannot start " + program + ": " + std::strerror(result);
        // A failed posix_spawn leaves the pid unspecified, so it is set back to the value callers
        // test for.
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
    // A program that exits with 3 gives 3; one killed by signal 9 gives 128 + 9 = 137.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
    return pid;
}

int RunAndCapture(const std::string& program, const std::vector<std::string>& arguments, std::string& out,
                  std::string& error) {
    int outPipe[2], errPipe[2];
    // Close-on-exec leaves the child only the copies made by dup2 below. A stray write end held
    // open in some child would keep the reads from ever seeing the end.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        error = "cannot start " + program + ": " + std::strerror(errno);
        return -1;
    }
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        error = "cannot start " + program + ": " + std::strerror(errno);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return -1;
    }
    std::vector<char*> argv = ArgumentPointers(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    out.clear();
    error.clear();
    if (result != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        error = "cannot start " + program + ": " + std::strerror(result);
        return -1;
    }
    // Both pipes are read as they fill, so that neither blocks the program on a full one.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&out, &error};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors, so a finished pipe stays in the array as -1. A
            // hang-up also leads to a read, which fetches what is left and then returns 0.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    // Waiting comes after the pipes are drained; a program blocked on a full pipe would never
    // exit.
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
        if (errno != EINTR) {
            return 1;
        }
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
}

std::string OwnExecutable() {
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    // If the link cannot be read, its own path still leads to the running program.
    return self.empty() ? std::string("/proc/self/exe") : self.string();
}

}  // namespace volley
