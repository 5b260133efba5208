#include "platform/services/atomic_file.h"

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

// How long a temporary file of ours may stand untouched before it counts as left behind. A save takes
// milliseconds, so no running write still owns one this old.
constexpr std::chrono::seconds StaleAfter{60};

// Removes the temporary files of this target that a process killed in the middle of a write left
// behind; without this, every such kill adds one. Only names of our own pattern (the prefix and
// mkstemp's six characters) that are regular files are touched. Best effort: what cannot be listed or
// removed stays, and the write goes on.
void RemoveStaleTemporaries(const std::filesystem::path& directory, const std::string& prefix) {
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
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
        const auto written = it->last_write_time(entryError);
        if (!entryError && now - written >= StaleAfter) {
            std::filesystem::remove(it->path(), entryError);
        }
    }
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
}

namespace AtomicFileTestHook {
void FailWritesAfter(std::optional<std::size_t> bytes) {
    FailAfter() = bytes;
}
}  // namespace AtomicFileTestHook

}  // namespace volley
