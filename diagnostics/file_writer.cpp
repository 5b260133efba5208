#include "diagnostics/file_writer.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "diagnostics/file_appender.h"
#include "diagnostics/log_format.h"
#include "diagnostics/manual_reset_event.h"
#include "diagnostics/mpsc_queue.h"
#include "platform/core/log.h"
#include "platform/services/own_file.h"

namespace volley {
namespace {

constexpr auto RetryDelay = std::chrono::milliseconds(5);
constexpr auto IdleWait = std::chrono::milliseconds(500);
// How long Dispose goes on writing what is queued: enough for a normal quit, short enough for a stuck disk.
constexpr auto DrainAtDisposal = std::chrono::milliseconds(200);
// Beyond the drain, how long Dispose waits for the thread to end before letting it go: an append that
// is under way when the drain's time is up finishes in far less.
constexpr auto StopGrace = std::chrono::milliseconds(100);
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

// A link (or anything else that is not a file of ours) in the log file's place would fail every append,
// and the writer would retry the first message for good while the rest waited behind it: it is moved
// aside before the first. The log holds nothing about itself (an entry about the log would be logged),
// so the console alone is told.
void ClearTheFilesPlace(const std::string& filePath) {
    const std::optional<SetAsideEntry> entry = SetAsideForeignEntry(filePath);
    if (!entry) {
        return;
    }
    if (entry->failure.empty()) {
        EngineLog::ConsoleLine(LogType::Warning, "The log file " + filePath + " was " + entry->what +
                                                     "; it was moved to " + entry->aside +
                                                     " and a new log file begins.");
    } else {
        EngineLog::ConsoleLine(LogType::Warning, "The log file " + filePath + " is " + entry->what +
                                                     " that cannot be moved aside (" + entry->failure +
                                                     "); nothing is logged to it.");
    }
}

}  // namespace

struct FileWriter::State {
    explicit State(std::string path) : filePath(std::move(path)) {}

    const std::string filePath;
    MpscQueue<LogMessage> messages;
    std::atomic<bool> disposing{false};
    // When the drain at disposal gives up; written before `disposing` is set.
    std::atomic<Clock::rep> drainUntil{0};
    ManualResetEvent mre{true};
    // Set by the writer thread as it ends.
    ManualResetEvent finished{false};
    // Writer thread only.
    std::unique_ptr<FileAppender> appender;
};

FileWriter::Mode FileWriter::DefaultMode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return Mode::FrameEnd;
#else
    return Mode::Thread;
#endif
}

FileWriter::FileWriter(std::string folder, Mode mode)
    : _mode(mode),
      _folder(std::move(folder)),
      _filePath(_folder + "/" + FormatLogFileDate(DateTime::UtcNow()) + ".log"),
      _state(std::make_shared<State>(_filePath)) {
    ClearTheFilesPlace(_filePath);
    if (_mode != Mode::Thread) {
        return;
    }
    try {
        _workingThread = std::thread([state = _state] {
            StoreMessages(*state);
            state->finished.Set();
        });
    } catch (const std::system_error&) {
        _mode = Mode::FrameEnd;  // no thread to be had: the owner's frames write instead
    }
}

FileWriter::~FileWriter() {
    Dispose();
}

void FileWriter::Write(LogMessage message) {
    if (_state->disposing.load(std::memory_order_relaxed)) {
        return;
    }
    _state->messages.Push(std::move(message));
    _state->mre.Set();
}

void FileWriter::Dispose() {
    if (!_state->disposing.load()) {
        _state->drainUntil.store((Clock::now() + DrainAtDisposal).time_since_epoch().count());
        _state->disposing.store(true);
    }
    if (_mode == Mode::FrameEnd) {
        // What is queued is written now, as the writer thread would before ending; an append that fails
        // ends it, since there is no later frame to try again in.
        const Clock::time_point until{Clock::duration(_state->drainUntil.load())};
        DrainMessages(*_state, until, /*retry=*/false);
        return;
    }
    // Wakes the writer from its idle wait; it then writes what is queued, within the time left, and ends.
    _state->mre.Set();
    if (!_workingThread.joinable()) {
        return;
    }
    if (_state->finished.WaitFor(DrainAtDisposal + StopGrace)) {
        _workingThread.join();
    } else {
        _workingThread.detach();
    }
}

void FileWriter::WriteQueued() {
    if (_mode == Mode::FrameEnd && !_state->disposing.load()) {
        DrainMessages(*_state, std::nullopt, /*retry=*/false);
    }
}

void FileWriter::StoreMessages(State& state) {
    LowerCurrentThreadPriority();
    while (!state.disposing.load()) {
        const bool emptied = DrainMessages(state, std::nullopt);
        state.mre.Reset();
        // Checked after the reset, so that neither a disposal nor a message that came between the drain and
        // the reset waits for the timeout.
        if (!state.disposing.load() && (!emptied || state.messages.Front() == nullptr)) {
            state.mre.WaitFor(IdleWait);
        }
    }
    const Clock::time_point until{Clock::duration(state.drainUntil.load())};
    while (!DrainMessages(state, until) && Clock::now() < until) {
        std::this_thread::sleep_for(RetryDelay);
    }
}

bool FileWriter::DrainMessages(State& state, std::optional<Clock::time_point> until, bool retry) {
    const auto goOn = [&state, until] { return until ? Clock::now() < *until : !state.disposing.load(); };
    try {
        while (goOn()) {
            LogMessage* message = state.messages.Front();
            if (message == nullptr) {
                return true;
            }
            if (!state.appender || state.appender->FileName() != state.filePath) {
                state.appender = std::make_unique<FileAppender>(state.filePath);
            }
            if (state.appender->Append(FormatLogEntry(*message))) {
                state.messages.Pop();
            } else if (retry) {
                std::this_thread::sleep_for(RetryDelay);
            } else {
                return false;
            }
        }
    } catch (...) {
        // Swallowed: this round of draining ends. The message at the head, if any, stays there and is
        // tried again in the next round.
    }
    return false;
}

}  // namespace volley
