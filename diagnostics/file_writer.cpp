#include "diagnostics/file_writer.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "diagnostics/log_format.h"

namespace volley {
namespace {

constexpr auto RetryDelay = std::chrono::milliseconds(5);
constexpr auto IdleWait = std::chrono::milliseconds(500);
// How much nicer than its creator the writer thread runs (Linux gives every thread its own nice value).
[[maybe_unused]] constexpr int WriterNiceIncrement = 5;

void LowerCurrentThreadPriority() {
#if defined(SYS_gettid)
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, tid);
    if (errno != 0) {
        return;
    }
    // Best effort: a failure leaves the thread at normal priority, which only costs the game a little time.
    (void)::setpriority(PRIO_PROCESS, tid, nice + WriterNiceIncrement);
#endif
}

}  // namespace

FileWriter::FileWriter(std::string folder)
    : _folder(std::move(folder)),
      _filePath(_folder + "/" + FormatLogFileDate(DateTime::UtcNow()) + ".log"),
      _workingThread([this] { StoreMessages(); }) {}

FileWriter::~FileWriter() {
    Dispose();
}

void FileWriter::Write(LogMessage message) {
    if (_disposing.load(std::memory_order_relaxed)) {
        return;
    }
    _messages.enqueue(std::move(message));
    _mre.Set();
}

void FileWriter::Dispose() {
    _disposing.store(true);
    // Wakes the writer from its idle wait; it then sees _disposing and ends without draining.
    _mre.Set();
    if (_workingThread.joinable()) {
        _workingThread.join();
    }
}

void FileWriter::StoreMessages() {
    LowerCurrentThreadPriority();
    while (!_disposing.load()) {
        DrainMessages();
        _mre.Reset();
        _mre.WaitFor(IdleWait);
    }
}

void FileWriter::DrainMessages() {
    try {
        while (!_disposing.load()) {
            if (!_pending) {
                _pending.emplace();
                if (!_messages.try_dequeue(*_pending)) {
                    _pending.reset();
                    return;
                }
            }
            if (!_appender || _appender->FileName() != _filePath) {
                _appender = std::make_unique<FileAppender>(_filePath);
            }
            if (_appender->Append(FormatLogEntry(*_pending))) {
                _pending.reset();
            } else {
                std::this_thread::sleep_for(RetryDelay);
            }
        }
    } catch (...) {
        // Swallowed: this round of draining ends and the next starts after the idle wait. The pending
        // message, if any, stays at the head and is tried again then.
    }
}

}  // namespace volley
