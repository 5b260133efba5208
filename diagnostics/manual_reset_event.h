#pragma once
// A manual-reset event: once set it stays set, releasing the waiter, until it is reset.
//
// Thread contract: Set may be called from any number of threads at once; Reset and WaitFor are for one
// waiting thread. Set takes no lock and never waits: it is one exchange when the event is already set,
// and otherwise at most one release of the semaphore the waiter sleeps on, so a producer that signals is
// never held up by the waiter or by other producers.
#include <atomic>
#include <chrono>
#include <semaphore>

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
    // True while the waiter may sleep on _wake. The Set that turns it back to false owes the waiter
    // exactly one release, so the semaphore never holds more than one.
    std::atomic<bool> _sleeping{false};
    std::binary_semaphore _wake{0};
};

}  // namespace volley
