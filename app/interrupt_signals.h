#pragma once
// SIGTERM and SIGINT during a headless run. While an InterruptSignals lives, either signal is only
// noted: the run finishes the frame it is in, writes its report and what quitting writes (the
// preferences), and EndLikeTheSignal() then ends the process by that same signal with its default
// action, so that a shell sees 143 or 130 and a batch system a task that was killed. The handler is
// good for one signal of each kind: a second one while the run winds up ends the process at once.
// One instance at a time; it restores the handlers it replaced when it goes.
#include <csignal>

namespace volley {

class InterruptSignals {
  public:
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // The first signal caught, or 0.
    int caught() const;
    // "SIGTERM" or "SIGINT".
    static const char* Name(int signal);
    // Puts back the handlers it replaced; when a signal was caught, ends the process by it. Returns only
    // when none was.
    void EndLikeTheSignal();

  private:
    void Restore();

    struct sigaction _previousTerminate {};
    struct sigaction _previousInterrupt {};
    bool _installed = false;
};

}  // namespace volley
