#pragma once
// The WriteFailureNotice of a store whose writes finish on the writer thread
// (WriteFileAtomicallyInBackground): a failure of the write itself is told at once, as before; a failure
// of the flush or the rename, which come later, is told in the same words on the main thread when the
// store next looks (at its next write, or its next frame).
//
// The episode rule stays: the first failure is told, the ones after it are silent, and a write that
// works ends the episode. A write works when its file is in place: one still with the writer ends
// nothing yet, so that a failure of an older write, or of its own flush, coming back after it is still
// part of the episode and not told a second time.
// Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/write_failure_notice.h"

namespace volley {

class DeferredWriteNotice {
  public:
    // `what` begins the message: "Progress", "Preferences".
    explicit DeferredWriteNotice(std::string what) : _notice(std::move(what)) {}

    // Tells what became of the writes of `target` that finished since the last look. True when the last
    // of them failed: the file in place is older than what was handed over, and the store may write
    // again.
    bool TellFinished(const std::filesystem::path& target);
    // A write of `target` threw: told at once, unless the episode is already told. The writes that
    // finished before it are looked at first, so that one that landed ends the episode before this
    // failure begins a new one.
    void Failed(const std::filesystem::path& target, std::string_view why);
    // WriteFileAtomicallyInBackground returned: the write is with the writer thread.
    void HandedOver() { ++_inFlight; }
    // WriteFileAtomically returned: the file is in place. The writes before it are told, and the
    // episode ends.
    void Landed(const std::filesystem::path& target);
    // Whether writes handed over have not been looked at yet.
    bool awaiting() const { return _inFlight > 0; }
    bool failing() const { return _notice.failing(); }

  private:
    WriteFailureNotice _notice;
    int _inFlight = 0;
};

}  // namespace volley
