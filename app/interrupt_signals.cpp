/*
 * Turns SIGTERM and SIGINT into a number that the run can poll between frames. The handler and the
 * instance share one file-level variable, since a signal handler is given no object. Once the run
 * has wound up, the noted signal is raised again with its default action.
 */
#include "app/interrupt_signals.h"

#include <unistd.h>

namespace volley {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

// The first signal wins: SIGTERM followed by SIGINT leaves SIGTERM noted.
extern "C" void NoteSignal(int signal) {
    if (caughtSignal == 0) {
        caughtSignal = signal;
    }
}

}  // namespace

InterruptSignals::InterruptSignals() {
    // Cleared before the handlers go in, so that a signal arriving during installation is kept.
    caughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // Writes of the frame under way go on; the next one of the same signal is not caught.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    _installed = sigaction(SIGTERM, &action, &_previousTerminate) == 0 &&
                 sigaction(SIGINT, &action, &_previousInterrupt) == 0;
}

InterruptSignals::~InterruptSignals() {
    Restore();
}

void InterruptSignals::Restore() {
    // The flag makes a second call harmless: EndLikeTheSignal restores first and the destructor
    // may follow.
    if (_installed) {
        sigaction(SIGTERM, &_previousTerminate, nullptr);
        sigaction(SIGINT, &_previousInterrupt, nullptr);
        _installed = false;
    }
}

int InterruptSignals::caught() const {
    return caughtSignal;
}

const char* InterruptSignals::Name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "a signal";
    }
}

void InterruptSignals::EndLikeTheSignal() {
    Restore();
    const int signal = caughtSignal;
    if (signal == 0) {
        return;
    }
    // The restored handler may ignore the signal or handle it, so the default action is set
    // explicitly.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(128 + signal);  // only if the signal is blocked
}

}  // namespace volley
