#pragma once
// A manual-reset event: once set it stays set, releasing every waiter, until it is reset.
//
// Thread contract: Set may be called from any number of threads at once; Reset and WaitFor are meant for
// one waiting thread. Set on an event that is already set only reads an atomic flag, so producers that
// signal often do not contend on the mutex while the waiter is busy.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace volley {

class ManualResetEvent {
  public:
    explicit ManualResetEvent(bool initiallySet) : _set(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const { return _set.load(); }
    // Waits until the event is set or the timeout has passed; true when it is set.
    bool WaitFor(std::chrono::milliseconds timeout);

  private:
    std::atomic<bool> _set;
    std::mutex _mutex;
    std::condition_variable _changed;
};

}  // namespace volley
