/*
 * Opens a file for appending only if it is a regular file with a single name, and renames any
 * other kind of entry out of the way. Both functions judge the entry by the same check of its stat
 * result. Failures come back as text in the result.
 */
#include "platform/services/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace volley {
namespace {

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// What the entry is, when it is not a file of ours; nothing for a regular file with a single name.
std::optional<std::string> ForeignKind(const struct stat& status) {
    switch (status.st_mode & S_IFMT) {
        case S_IFREG:
            if (status.st_nlink > 1) {
                return "a second name of another file";
            }
            return std::nullopt;
        case S_IFLNK:
            return "a symbolic link";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a pipe";
        case S_IFSOCK:
            return "a socket";
        default:
            return "a device";
    }
}

}  // namespace

OwnFile OpenOwnFileForAppend(const std::string& path) {
    OwnFile file;
    // O_NOFOLLOW makes a symbolic link fail here instead of opening its target, and O_NONBLOCK
    // makes a pipe without a reader fail at once; the lstat below then names the kind.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        // Saved first, as lstat may overwrite errno.
        const int error = errno;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0) {
            if (const std::optional<std::string> kind = ForeignKind(status)) {
                file.foreign = true;
                file.failure = "it is " + *kind;
                return file;
            }
        }
        file.failure = Reason(error);
        return file;
    }
    // fstat looks at the opened file itself, so renaming or replacing the path after the open does
    // not change what is judged.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        file.failure = Reason(errno);
        ::close(fd);
        return file;
    }
    if (const std::optional<std::string> kind = ForeignKind(status)) {
        file.foreign = true;
        file.failure = "it is " + *kind;
        ::close(fd);
        return file;
    }
    // Appends to a regular file never wait; the flag only kept a pipe from stalling the open.
    (void)::fcntl(fd, F_SETFL, O_APPEND);
    file.fd = fd;
    return file;
}

std::optional<SetAsideEntry> SetAsideForeignEntry(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> kind = ForeignKind(status);
    if (!kind) {
        return std::nullopt;
    }
    SetAsideEntry entry{std::move(*kind), path + ".aside", {}};
    // An earlier file at the aside name is replaced. On failure the entry stays where it was and
    // is still returned, with the reason.
    if (std::rename(path.c_str(), entry.aside.c_str()) != 0) {
        entry.failure = Reason(errno);
    }
    return entry;
}

}  // namespace volley
