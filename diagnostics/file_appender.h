#pragma once
// Appends pieces of text to one file, opening and closing it for every piece, so that nothing is held open
// and other programs may read the file at any time.
//
// Thread contract: Append may be called from several threads; the appender's own lock keeps one piece whole.
// No other lock is taken while it is held.
#include <mutex>
#include <string>
#include <string_view>

namespace volley {

class FileAppender {
  public:
    explicit FileAppender(std::string fileName);
    FileAppender(const FileAppender&) = delete;
    FileAppender& operator=(const FileAppender&) = delete;

    const std::string& FileName() const { return _fileName; }

    // Appends the bytes of `content` (UTF-8, no byte-order mark), creating the file when missing.
    // True when all of it was written and the file closed; false on any error, and when the place holds
    // anything but a regular file of a single name (a symbolic link is never followed). Never throws.
    bool Append(std::string_view content);

  private:
    const std::string _fileName;
    std::mutex _lockObject;
};

namespace FileAppenderTestHook {
// Called by every Append before it opens the file, on the appending thread and under the appender's lock:
// a test can hold the appender there, as a file system that no longer answers would. nullptr: none.
void BeforeOpen(void (*hook)());
}  // namespace FileAppenderTestHook

}  // namespace volley
