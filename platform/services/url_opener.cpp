/*
 * Records and logs each URL given to OpenURL and, once launching is switched on, passes it to the
 * installed launcher or, without one, to xdg-open. The mode, the launcher and the list of URLs
 * share one state without a lock, so setters affect only the calls that follow them.
 */
#include "platform/services/url_opener.h"

#if __has_include(<spawn.h>) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
#define VOLLEY_HAVE_DESKTOP_OPENER 1
#endif

#include <thread>

#include "platform/core/log.h"

#if VOLLEY_HAVE_DESKTOP_OPENER
extern char** environ;
#endif

namespace volley::Application {
namespace {
struct OpenerState {
    bool launch = false;
    std::function<void(const std::string&)> launcher;
    std::vector<std::string> opened;
    // Stays set once the first failure was told; ClearOpenedUrls does not reset it.
    bool missingOpenerTold = false;
};
OpenerState& State() {
    static OpenerState state;
    return state;
}
}  // namespace

void OpenURL(const std::string& url) {
    Debug::Log("Opening URL " + url);
    // Recorded before the launch check, so the list also holds URLs that were not launched or
    // whose opener failed.
    State().opened.push_back(url);
    if (!State().launch) {
        return;
    }
    if (State().launcher) {
        State().launcher(url);
        return;
    }
    StartDesktopOpener(url);
}

bool StartDesktopOpener(const std::string& url) {
#if !VOLLEY_HAVE_DESKTOP_OPENER
    Debug::LogWarning("No opener for " + url + " on this platform");
    return false;
#else
    // posix_spawnp takes the URL as one argv entry: no shell ever parses it.
    std::string program = "xdg-open";
    // argv needs writable char pointers, hence the copies, which live until the spawn call has
    // returned.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        if (!State().missingOpenerTold) {
            State().missingOpenerTold = true;
            Debug::LogWarning("Links cannot be opened: the desktop's opener xdg-open could not be started");
        } else {
            Debug::Log("Could not start xdg-open for " + url);
        }
        return false;
    }
    // Reap it in the background so that no zombie stays behind; the opener returns quickly.
    std::thread([pid] {
        // The pid is captured by value because StartDesktopOpener returns while this wait still
        // runs.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

void SetUrlOpenerMode(bool launchDesktopOpener) {
    State().launch = launchDesktopOpener;
}
void SetUrlLauncher(std::function<void(const std::string&)> launcher) {
    State().launcher = std::move(launcher);
}
const std::vector<std::string>& OpenedUrls() {
    return State().opened;
}
void ClearOpenedUrls() {
    State().opened.clear();
}

}  // namespace volley::Application
