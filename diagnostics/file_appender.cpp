#include "diagnostics/file_appender.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/services/own_file.h"

namespace volley {
namespace {

std::atomic<void (*)()> BeforeOpenHook{nullptr};

}  // namespace

FileAppender::FileAppender(std::string fileName) : _fileName(std::move(fileName)) {}

bool FileAppender::Append(std::string_view content) {
    std::lock_guard lock(_lockObject);
    if (void (*hook)() = BeforeOpenHook.load()) {
        hook();
    }
    // Never through a link planted in the file's place, nor into a second name of another file.
    const int fd = OpenOwnFileForAppend(_fileName).fd;
    if (fd < 0) {
        return false;
    }
    // One write call normally takes the whole entry; the loop only covers a short write or an interruption.
    bool written = true;
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            written = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

namespace FileAppenderTestHook {
void BeforeOpen(void (*hook)()) {
    BeforeOpenHook.store(hook);
}
}  // namespace FileAppenderTestHook

}  // namespace volley
