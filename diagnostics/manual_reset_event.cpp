#include "diagnostics/manual_reset_event.h"

namespace volley {

void ManualResetEvent::Set() {
    // The plain read first: producers that signal a set event only share its cache line, never fight over it.
    if (_set.load() || _set.exchange(true)) {
        return;
    }
    if (_sleeping.exchange(false)) {
        _wake.release();
    }
}

void ManualResetEvent::Reset() {
    _set.store(false);
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!_set.load()) {
        // Announce the sleep before looking at the flag: a Set that comes after the look then sees the
        // announcement and wakes the waiter, so no Set is missed.
        _sleeping.store(true);
        bool woken = false;
        if (!_set.load()) {
            woken = _wake.try_acquire_until(deadline);
        }
        if (!woken && !_sleeping.exchange(false)) {
            // A Set has claimed the wake-up and is about to release (or has released): take that release,
            // so that no later wait returns early on it.
            _wake.acquire();
            woken = true;
        }
        // A wake-up can come from a Set made before the last Reset; the event is then not set, and the
        // wait goes on for the time that is left.
        if (!woken && std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    return _set.load();
}

}  // namespace volley
