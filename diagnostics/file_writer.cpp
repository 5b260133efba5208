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
// How long Dispose goes on writing what is queued: enough for a normal quit, short enough for a stuck disk.
constexpr auto DrainAtDisposal = std::chrono::milliseconds(200);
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
    _messages.Push(std::move(message));
    _mre.Set();
}

void FileWriter::Dispose() {
    if (!_disposing.load()) {
        _drainUntil.store((Clock::now() + DrainAtDisposal).time_since_epoch().count());
        _disposing.store(true);
    }
    // Wakes the writer from its idle wait; it then writes what is queued, within the time left, and ends.
    _mre.Set();
    if (_workingThread.joinable()) {
        _workingThread.join();
    }
}

void FileWriter::StoreMessages() {
    LowerCurrentThreadPriority();
    while (!_disposing.load()) {
        const bool emptied = DrainMessages(std::nullopt);
        _mre.Reset();
        // Checked after the reset, so that neither a disposal nor a message that came between the drain and
        // the reset waits for the timeout.
        if (!_disposing.load() && (!emptied || _messages.Front() == nullptr)) {
            _mre.WaitFor(IdleWait);
        }
    }
    const Clock::time_point until{Clock::duration(_drainUntil.load())};
    while (!DrainMessages(until) && Clock::now() < until) {
        std::this_thread::sleep_for(RetryDelay);
    }
}

bool FileWriter::DrainMessages(std::optional<Clock::time_point> until) {
    const auto goOn = [this, until] { return until ? Clock::now() < *until : !_disposing.load(); };
    try {
        while (goOn()) {
            LogMessage* message = _messages.Front();
            if (message == nullptr) {
                return true;
            }
            if (!_appender || _appender->FileName() != _filePath) {
                _appender = std::make_unique<FileAppender>(_filePath);
            }
            if (_appender->Append(FormatLogEntry(*message))) {
                _messages.Pop();
            } else {
                std::this_thread::sleep_for(RetryDelay);
            }
        }
    } catch (...) {
        // Swallowed: this round of draining ends. The message at the head, if any, stays there and is
        // tried again in the next round.
    }
    return false;
}

}  // namespace volley
