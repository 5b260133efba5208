#pragma once
// The file log's queue and its writer thread. Any thread may Write; only the writer thread formats entries
// and touches the file, at below-normal priority, so a logging thread never waits for the disk.
//
// The file is `folder`/yyyy-MM-dd.log for the UTC date at construction; it stays the same for the life of the
// writer, past midnight too. Entries are written in the order they were queued, over all threads: a message
// queued after another one's Write has returned, on whatever thread, is written after it.
//
// Failures are never reported (a report would itself be logged): an entry that cannot be appended is retried
// every 5 ms, and later messages wait behind it.
//
// Lifetime: Dispose (or the destructor) stops the writer. It first writes what is still queued, for at most
// 200 ms, so that a normal quit loses nothing and a disk that keeps failing cannot hold it up; what is left
// then is dropped, and later Writes are ignored. Dispose is called by the owner, not concurrently with
// itself, and no Write may still be running when the writer is destroyed.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "diagnostics/file_appender.h"
#include "diagnostics/log_message.h"
#include "diagnostics/manual_reset_event.h"
#include "diagnostics/mpsc_queue.h"

namespace volley {

class FileWriter {
  public:
    explicit FileWriter(std::string folder);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues the message and wakes the writer. Takes no lock, never waits for another thread and does no
    // file work; callable from any thread.
    void Write(LogMessage message);
    void Dispose();

    const std::string& FilePath() const { return _filePath; }

  private:
    using Clock = std::chrono::steady_clock;

    void StoreMessages();
    // Writes queued messages until the queue is empty (true), or something throws, or (false) the writer
    // is disposed, or with `until` given, that time has come.
    bool DrainMessages(std::optional<Clock::time_point> until);

    const std::string _folder;
    const std::string _filePath;
    MpscQueue<LogMessage> _messages;
    std::atomic<bool> _disposing{false};
    // When the drain at disposal gives up; written before _disposing is set.
    std::atomic<Clock::rep> _drainUntil{0};
    ManualResetEvent _mre{true};

    // Writer thread only.
    std::unique_ptr<FileAppender> _appender;

    std::thread _workingThread;  // last: it starts once everything it uses is built
};

}  // namespace volley
