#include "diagnostics/file_appender.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace volley {

FileAppender::FileAppender(std::string fileName) : _fileName(std::move(fileName)) {}

bool FileAppender::Append(std::string_view content) {
    std::lock_guard lock(_lockObject);
    const int fd = ::open(_fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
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

}  // namespace volley
