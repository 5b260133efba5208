#pragma once
// The file log's queue and its writer thread. Any thread may Write; only the writer thread formats entries
// and touches the file, at below-normal priority, so a logging thread never waits for the disk.
//
// The file is `folder`/yyyy-MM-dd.log for the UTC date at construction; it stays the same for the life of the
// writer, past midnight too. Entries are written in the order they were queued, over all threads: a message
// queued after another one's Write has returned, on whatever thread, is written after it.
//
// Failures are never reported (a report would itself be logged): an entry that cannot be appended is retried
// every 5 ms, and later messages wait behind it. The file is appended to only when it is a regular file of
// a single name (a symbolic link in its place is never followed); anything else standing in its place when
// the writer is made is moved aside to FILE.aside, with one line on standard error, so that the first
// entry does not wait for good.
//
// Without threads (a browser build without thread support, or when the system refuses to start one) the
// writer runs on the thread that owns it instead: Write still only queues, and WriteQueued, called at the
// end of each frame, writes what is queued with the same entry format. An entry that cannot be appended
// is tried again at the next frame's WriteQueued instead of every 5 ms; nothing ever sleeps.
//
// Lifetime: Dispose (or the destructor) stops the writer. It first writes what is still queued, for at most
// 200 ms, so that a normal quit loses nothing and a disk that keeps failing cannot hold it up; what is left
// then is dropped, and later Writes are ignored. A writer thread that is stuck inside the file system (an
// open or write that does not return) is let go rather than waited for: it owns what it uses, finishes on
// its own if the call ever returns, and otherwise ends with the process. Dispose is called by the owner,
// not concurrently with itself, and no Write may still be running when the writer is destroyed.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "diagnostics/log_message.h"

namespace volley {

class FileWriter {
  public:
    enum class Mode {
        Thread,    // the writer thread
        FrameEnd,  // the owner calls WriteQueued at the end of each frame
    };
    // Thread where the build has threads; a Thread writer whose thread cannot start becomes FrameEnd.
    static Mode DefaultMode();

    explicit FileWriter(std::string folder, Mode mode = DefaultMode());
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues the message and wakes the writer. Takes no lock, never waits for another thread and does no
    // file work; callable from any thread.
    void Write(LogMessage message);
    void Dispose();
    // FrameEnd: writes the queued messages until the queue is empty or an append fails. Thread: nothing.
    // The owner's thread only.
    void WriteQueued();

    Mode mode() const { return _mode; }

    const std::string& FilePath() const { return _filePath; }

  private:
    using Clock = std::chrono::steady_clock;
    struct State;

    static void StoreMessages(State& state);
    // Writes queued messages until the queue is empty (true), or something throws, or (false) the writer
    // is disposed, or with `until` given, that time has come. A failed append is retried after 5 ms with
    // `retry`, and ends the drain (false) without.
    static bool DrainMessages(State& state, std::optional<Clock::time_point> until, bool retry = true);

    Mode _mode;
    const std::string _folder;
    const std::string _filePath;
    // Shared with the writer thread, which may outlive the writer (see Lifetime).
    std::shared_ptr<State> _state;
    std::thread _workingThread;  // started last, once everything it uses is built
};

}  // namespace volley
