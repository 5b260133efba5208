#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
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

// How long a temporary file of ours may stand untouched before it counts as left behind, where the file
// system cannot tell whether a writer still holds it (no advisory locks). A save takes milliseconds.
constexpr std::chrono::seconds StaleAfter{60};

// Whether a temporary file of ours was left behind by a writer that is gone. A writer holds an advisory
// lock on its temporary file for as long as it writes; the kernel drops the lock when the process ends,
// however it ends, so a file that can be locked belongs to no live writer and a file that cannot is
// another running game's write in progress.
bool LeftBehind(const std::filesystem::directory_entry& entry) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    bool gone = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        gone = true;
    } else if (errno != EWOULDBLOCK) {
        std::error_code error;
        const auto written = entry.last_write_time(error);
        gone = !error && std::filesystem::file_time_type::clock::now() - written >= StaleAfter;
    }
    ::close(fd);
    return gone;
}

// Removes the temporary files of this target that a process killed in the middle of a write left
// behind; without this, every such kill adds one. Only names of our own pattern (the prefix and
// mkstemp's six characters) that are regular files are touched. Best effort: what cannot be listed or
// removed stays, and the write goes on.
void RemoveStaleTemporaries(const std::filesystem::path& directory, const std::string& prefix) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        std::error_code entryError;
        if (it->symlink_status(entryError).type() != std::filesystem::file_type::regular) {
            continue;
        }
        if (LeftBehind(*it)) {
            std::filesystem::remove(it->path(), entryError);
        }
    }
}

std::function<void(const std::filesystem::path&)>& ReplacedListener() {
    static std::function<void(const std::filesystem::path&)> listener;
    return listener;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    RemoveStaleTemporaries(directory, prefix);
    TemporaryFile temp;
    std::string pattern = directory.string();
    pattern.append("/").append(prefix).append("XXXXXX");
    temp.fd = ::mkstemp(pattern.data());
    if (temp.fd < 0) {
        Fail("create temporary file", path, errno);
    }
    temp.path = pattern;
    // Held until the descriptor closes, or the process ends: it tells another game's clean-up that this
    // file is a write in progress. Without lock support the age rule above decides instead.
    (void)::flock(temp.fd, LOCK_EX | LOCK_NB);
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
    // No flush of the directory: see the header for why the record survives without it.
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
