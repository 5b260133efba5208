#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace volley {
namespace {

std::optional<std::size_t>& FailAfter() {
    static std::optional<std::size_t> bytes;
    return bytes;
}

[[noreturn]] void Fail(const std::string& step, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error("cannot save file (" + step + ")", path,
                                            std::error_code(error, std::generic_category()));
}

// Closes and removes the temporary file unless it was renamed into place.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    bool renamed = false;
    ~TemporaryFile() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!renamed && !path.empty()) {
            ::unlink(path.c_str());
        }
    }
};

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& target) {
    std::size_t limit = bytes.size();
    const bool injectFailure = FailAfter().has_value();
    if (injectFailure && *FailAfter() < limit) {
        limit = *FailAfter();
    }
    std::size_t written = 0;
    while (written < limit) {
        const ssize_t n = ::write(fd, bytes.data() + written, limit - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("write", target, errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (injectFailure) {
        Fail("write", target, ENOSPC);
    }
}

std::function<void(const std::filesystem::path&)>& ReplacedListener() {
    static std::function<void(const std::filesystem::path&)> listener;
    return listener;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    TemporaryFile temp;
    std::string pattern = directory.string();
    pattern.append("/.").append(path.filename().string()).append(".tmp-XXXXXX");
    temp.fd = ::mkstemp(pattern.data());
    if (temp.fd < 0) {
        Fail("create temporary file", path, errno);
    }
    temp.path = pattern;
    WriteAll(temp.fd, bytes, path);
    if (::fsync(temp.fd) != 0) {
        Fail("flush", path, errno);
    }
    if (::close(temp.fd) != 0) {
        temp.fd = -1;
        Fail("close", path, errno);
    }
    temp.fd = -1;
    if (::rename(temp.path.c_str(), path.c_str()) != 0) {
        Fail("rename", path, errno);
    }
    temp.renamed = true;
    // The rename is durable once the directory entry is on disk; a failure here changes nothing for
    // the reader, so it is not reported.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (ReplacedListener()) {
        ReplacedListener()(path);
    }
}

namespace AtomicFileHooks {
void SetReplacedListener(std::function<void(const std::filesystem::path&)> listener) {
    ReplacedListener() = std::move(listener);
}
}  // namespace AtomicFileHooks

namespace AtomicFileTestHook {
void FailWritesAfter(std::optional<std::size_t> bytes) {
    FailAfter() = bytes;
}
}  // namespace AtomicFileTestHook

}  // namespace volley
