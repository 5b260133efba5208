/*
 * Reads a file into a string through one descriptor: open, check type and size with fstat, then
 * read to the end. Checking the open descriptor, not the path, means the file that was checked is
 * the one read. Failures return through Failure with a message fragment and no bytes.
 */
#include "platform/services/read_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace volley {
namespace {

// Owns the descriptor, so every return path closes it. Copying is deleted because two owners would
// close the same number twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    int get() const { return _fd; }

  private:
    int _fd;
};

RegularFileRead Failure(std::string problem) {
    return RegularFileRead{std::nullopt, std::move(problem)};
}

}  // namespace

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO without a writer returns at once; the type is checked next.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        return Failure(std::string("cannot be opened (") + std::strerror(errno) + ")");
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return Failure(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (S_ISDIR(info.st_mode)) {
        return Failure("is a folder, not a file");
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure("is not a regular file");
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return Failure("is too large (" + std::to_string(info.st_size) + " bytes; at most " +
                       std::to_string(maxBytes) + ")");
    }
    std::string bytes;
    // The reported size is only a first guess; the loop below goes on until read returns 0.
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One byte more than allowed tells a file that grew while it was read.
    for (;;) {
        // A full buffer must grow before the next read: a read of zero bytes returns 0 and would
        // pass for the end of the file. A 10-byte file fills the buffer, which grows to 4106; the
        // next read returns 0 and the final resize cuts it back to 10.
        if (done == bytes.size()) {
            if (bytes.size() > maxBytes) {
                return Failure("is too large (more than " + std::to_string(maxBytes) + " bytes)");
            }
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t count = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return Failure(std::string("cannot be read (") + std::strerror(errno) + ")");
        }
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    // Growth that only partly fills the last block leaves the loop without meeting the check
    // inside it.
    if (bytes.size() > maxBytes) {
        return Failure("is too large (more than " + std::to_string(maxBytes) + " bytes)");
    }
    return RegularFileRead{std::move(bytes), {}};
}

}  // namespace volley
