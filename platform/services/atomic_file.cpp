#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "platform/services/background_flush.h"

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

// Removes and closes the temporary file unless it was renamed into place.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    bool renamed = false;
    ~TemporaryFile() {
        // Removed before the close drops its lock, so that no clean-up takes it for a left-over meanwhile.
        if (!renamed && !path.empty()) {
            ::unlink(path.c_str());
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// `failAfter`: the test hook's limit, as it was when the write was asked for.
void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& target,
              std::optional<std::size_t> failAfter) {
    std::size_t limit = bytes.size();
    const bool injectFailure = failAfter.has_value();
    if (injectFailure && *failAfter < limit) {
        limit = *failAfter;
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

std::filesystem::path TemporaryDirectory(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : ".";
}
std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp-";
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

// The state the writer thread shares with the main thread. Never destroyed: a flush still running when
// the process ends must not find it gone.
// A temporary file written whole, still open (its lock held), waiting to be stored and put in place.
struct PendingReplace {
    int fd = -1;
    std::string temporaryPath;
    std::filesystem::path target;
    int injectedFlushFailure = 0;  // the test hook's, when the replace was handed over
};

// The replace of one target that is with the writer thread and has not started: what makes its bytes,
// the test hooks as they were when it was handed over, and the number of replaces it stands for (the
// ones it took the place of count as finished when it does).
struct WaitingReplace {
    FileContents contents;
    std::filesystem::path target;
    std::optional<std::size_t> failWritesAfter;
    int injectedFlushFailure = 0;
    int writes = 1;
};

struct Shared {
    std::mutex mutex;
    std::function<void(const std::filesystem::path&)> replacedListener;
    std::map<std::string, FinishedWrites> finished;  // by target, until taken
    std::map<std::string, WaitingReplace> waiting;   // by target, until the writer thread starts it
};

// The test hook's error for every flush; 0: none. Read when a replace is handed over, on the main thread.
int& FlushFailure() {
    static int error = 0;
    return error;
}

Shared& TheShared() {
    static Shared* shared = new Shared;
    return *shared;
}

std::string TargetKey(const std::filesystem::path& target) {
    return target.lexically_normal().string();
}

void RecordFinished(const std::filesystem::path& target, const char* failure, int writes = 1) {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    FinishedWrites& finished = shared.finished[TargetKey(target)];
    finished.count += writes;
    if (failure != nullptr && !finished.firstFailure) {
        finished.firstFailure = failure;
    }
    finished.lastLanded = failure == nullptr;
}

// The slow end of a replace: waits until the disk holds the new bytes, then renames the file over the
// target. A failure throws like WriteFileAtomically, removes the temporary file and leaves the target
// as it was.
void FinishReplace(const PendingReplace& pending) {
    TemporaryFile temp;
    temp.fd = pending.fd;
    temp.path = pending.temporaryPath;
    if (pending.injectedFlushFailure != 0) {
        Fail("flush", pending.target, pending.injectedFlushFailure);
    }
    if (::fsync(temp.fd) != 0) {
        Fail("flush", pending.target, errno);
    }
    // Renamed while still open: the descriptor holds the lock that tells a clean-up running meanwhile
    // (the next write of this target, on the main thread) that this file is a write in progress. After
    // the flush, the close has nothing left to store.
    if (::rename(temp.path.c_str(), pending.target.c_str()) != 0) {
        Fail("rename", pending.target, errno);
    }
    temp.renamed = true;
    // No flush of the directory: see the header for why the record survives without it.
    std::function<void(const std::filesystem::path&)> listener;
    {
        std::lock_guard lock(TheShared().mutex);
        listener = TheShared().replacedListener;
    }
    if (listener) {
        listener(pending.target);
    }
}

// A rename over a directory would fail; finding it now tells the caller at once, not at a later save.
void RefuseDirectoryTarget(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        Fail("rename", path, EISDIR);
    }
}

// The part of a replace that needs no wait for the disk, and whose failures reach the caller: the
// temporary file, created beside the target and written whole.
PendingReplace WriteTemporary(const std::filesystem::path& path, std::string_view bytes,
                              std::optional<std::size_t> failWritesAfter, int injectedFlushFailure) {
    const std::filesystem::path directory = TemporaryDirectory(path);
    const std::string prefix = TemporaryPrefix(path);
    RefuseDirectoryTarget(path);
    RemoveStaleTemporaries(directory, prefix);
    TemporaryFile temp;
    std::string pattern = directory.string();
    pattern.append("/").append(prefix).append("XXXXXX");
    temp.fd = ::mkstemp(pattern.data());
    if (temp.fd < 0) {
        Fail("create temporary file", path, errno);
    }
    temp.path = pattern;
    // Held until the file is renamed into place or removed, or the process ends: it tells another game's
    // clean-up (and this game's next write) that this file is a write in progress. Without lock support
    // the age rule above decides instead.
    (void)::flock(temp.fd, LOCK_EX | LOCK_NB);
    WriteAll(temp.fd, bytes, path, failWritesAfter);
    PendingReplace pending{temp.fd, temp.path, path, injectedFlushFailure};
    temp.fd = -1;  // the pending replace owns the file from here
    temp.path.clear();
    return pending;
}

// What can be found without writing anything, on the calling thread: a folder that is missing (or is
// a file) and a target that is a folder would fail the replace on the writer thread anyway, and are
// told at once instead. Two looks at the file system's metadata, nothing written.
void RefuseMissingFolderOrDirectoryTarget(const std::filesystem::path& path) {
    struct stat status {};
    const std::filesystem::path directory = TemporaryDirectory(path);
    if (::stat(directory.c_str(), &status) != 0) {
        Fail("create temporary file", path, errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        Fail("create temporary file", path, ENOTDIR);
    }
    RefuseDirectoryTarget(path);
}

// The whole of a replace, on the writer thread: the bytes made, the temporary file written, flushed and
// renamed into place.
void RunReplace(const WaitingReplace& replace) {
    const std::string bytes = replace.contents();
    const PendingReplace pending =
        WriteTemporary(replace.target, bytes, replace.failWritesAfter, replace.injectedFlushFailure);
    FinishReplace(pending);
}

// Only the newest replace of a target waits for the writer thread: one handed over while an older one
// still waits takes its place, and the older one is dropped before its bytes were even made. However far
// the disk falls behind, each file then has at most one replace running and one waiting, and what lands
// next is the newest record; the order of the replaces that land is the order they were made.
void HandOver(const std::filesystem::path& target, FileContents contents) {
    const std::string key = TargetKey(target);
    FileContents superseded;  // destroyed outside the lock: it may hold what a record needs to be encoded
    bool queued = false;
    {
        Shared& shared = TheShared();
        std::lock_guard lock(shared.mutex);
        const auto [waiting, inserted] = shared.waiting.try_emplace(key);
        WaitingReplace& replace = waiting->second;
        superseded = std::exchange(replace.contents, std::move(contents));
        replace.target = target;
        replace.failWritesAfter = FailAfter();
        replace.injectedFlushFailure = FlushFailure();
        replace.writes = inserted ? 1 : replace.writes + 1;
        queued = inserted;
    }
    if (!queued) {
        return;  // the job of the replace it took the place of runs this one
    }
    BackgroundFlush::Run([key] {
        WaitingReplace replace;
        {
            Shared& shared = TheShared();
            std::lock_guard lock(shared.mutex);
            const auto found = shared.waiting.find(key);
            if (found == shared.waiting.end()) {
                return;  // cannot happen: each waiting replace has one job, and only it takes it
            }
            replace = std::move(found->second);
            shared.waiting.erase(found);
        }
        try {
            RunReplace(replace);
            RecordFinished(replace.target, nullptr, replace.writes);
        } catch (const std::exception& error) {
            RecordFinished(replace.target, error.what(), replace.writes);
        }
    });
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    // A replace of this target still with the writer thread is older than this one and must land first;
    // and while it runs, its temporary file must not be taken for a left-over by this one's clean-up.
    // A writer stuck for longer than the wait gets this one queued behind it instead, in order.
    if (!BackgroundFlush::WaitForPendingWrites()) {
        RefuseMissingFolderOrDirectoryTarget(path);
        HandOver(path, [copy = std::string(bytes)] { return copy; });
        return;
    }
    FinishReplace(WriteTemporary(path, bytes, FailAfter(), FlushFailure()));
}

void ReplaceFileInBackground(const std::filesystem::path& path, FileContents contents) {
    RefuseMissingFolderOrDirectoryTarget(path);
    if (!BackgroundFlush::InBackground()) {
        WaitingReplace replace{std::move(contents), path, FailAfter(), FlushFailure()};
        RunReplace(replace);
        RecordFinished(path, nullptr);
        return;
    }
    HandOver(path, std::move(contents));
}

void WriteFileAtomicallyInBackground(const std::filesystem::path& path, std::string bytes) {
    ReplaceFileInBackground(path, [bytes = std::move(bytes)] { return bytes; });
}

void RemoveLeftoverTemporaries(const std::filesystem::path& target) {
    // A replace of this process on the writer thread creates its temporary file a moment before it locks
    // it; waiting for the writer first means no such file is ever taken for a left-over.
    BackgroundFlush::WaitForPendingWrites();
    RemoveStaleTemporaries(TemporaryDirectory(target), TemporaryPrefix(target));
}

FinishedWrites TakeFinishedWrites(const std::filesystem::path& target) {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    const auto found = shared.finished.find(TargetKey(target));
    if (found == shared.finished.end()) {
        return {};
    }
    FinishedWrites finished = std::move(found->second);
    shared.finished.erase(found);
    return finished;
}

namespace AtomicFileHooks {
void SetReplacedListener(std::function<void(const std::filesystem::path&)> listener) {
    std::lock_guard lock(TheShared().mutex);
    TheShared().replacedListener = std::move(listener);
}
}  // namespace AtomicFileHooks

namespace AtomicFileTestHook {
void FailWritesAfter(std::optional<std::size_t> bytes) {
    FailAfter() = bytes;
}
void FailFlushesWith(std::optional<int> error) {
    FlushFailure() = error.value_or(0);
}
}  // namespace AtomicFileTestHook

}  // namespace volley
