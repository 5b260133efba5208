#pragma once
// A private X server for one test program: Xvfb on a free display number (it picks the number itself
// and reports it, so parallel test programs never collide), with DISPLAY pointing at it, stopped when
// the program ends. Where no X server can start, `error` says why and tests skip with that message.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace volley::test_support {

class XvfbDisplay {
  public:
    static XvfbDisplay& Instance() {
        static XvfbDisplay display;
        return display;
    }
    bool ok() const { return _pid > 0; }
    const std::string& error() const { return _error; }

  private:
    XvfbDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            _error = "no pipe for Xvfb";
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            _error = "cannot start Xvfb";
            return;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            waitpid(pid, nullptr, 0);
            _error = "Xvfb did not start (is the xvfb package installed?)";
            return;
        }
        _pid = pid;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~XvfbDisplay() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }

    pid_t _pid = -1;
    std::string _error;
};

}  // namespace volley::test_support
