#pragma once
// Holds the background writer for the life of the object, so that a test can look at writes that are
// still pending; LetGoAfter frees it from another thread while the test's own thread waits in the call
// it checks (a load, a quit).
#include <chrono>
#include <thread>

#include "platform/services/background_flush.h"

namespace volley::testing {

class HeldWriter {
  public:
    HeldWriter() { BackgroundFlushTestHook::Hold(true); }
    ~HeldWriter() {
        if (_letGo.joinable()) {
            _letGo.join();
        }
        BackgroundFlushTestHook::Hold(false);
        BackgroundFlush::WaitForPendingWrites();
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    void LetGo() { BackgroundFlushTestHook::Hold(false); }
    void LetGoAfter(std::chrono::milliseconds delay) {
        _letGo = std::thread([delay] {
            std::this_thread::sleep_for(delay);
            BackgroundFlushTestHook::Hold(false);
        });
    }

  private:
    std::thread _letGo;
};

}  // namespace volley::testing
