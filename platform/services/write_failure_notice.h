#pragma once
// Tells the player that something the game keeps on disk cannot be written, without stopping play and
// without repeating itself: the first failure is logged as a warning (which the console echoes to
// standard error) naming the file and the reason, the failures after it are silent, and a write that
// works ends the episode, so that a later failure is told again.
// Main thread only.
#include <string>
#include <string_view>

namespace volley {

class WriteFailureNotice {
  public:
    // `what` begins the message: "Progress", "Preferences".
    explicit WriteFailureNotice(std::string what) : _what(std::move(what)) {}

    void Failed(std::string_view where, std::string_view why);
    void Succeeded() { _failing = false; }
    bool failing() const { return _failing; }

  private:
    std::string _what;
    bool _failing = false;
};

}  // namespace volley
