#include "diagnostics/manual_reset_event.h"

namespace volley {

void ManualResetEvent::Set() {
    if (_set.load()) {
        return;
    }
    {
        // The store happens under the mutex so that a waiter between its check and its sleep cannot miss it.
        std::lock_guard lock(_mutex);
        _set.store(true);
    }
    _changed.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(_mutex);
    _set.store(false);
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [this] { return _set.load(); });
}

}  // namespace volley
