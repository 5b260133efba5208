#pragma once
// The file log's queue and its writer thread. Any thread may Write; only the writer thread formats entries
// and touches the file, at below-normal priority, so a logging thread never waits for the disk.
//
// The file is `folder`/yyyy-MM-dd.log for the UTC date at construction; it stays the same for the life of the
// writer, past midnight too. Entries from one thread keep that thread's order; entries of different threads
// interleave in the order the queue hands them out.
//
// Failures are never reported (a report would itself be logged): an entry that cannot be appended is retried
// every 5 ms, and later messages wait behind it.
//
// Lifetime: Dispose (or the destructor) stops the writer at once; messages still queued are dropped, and
// later Writes are ignored. Dispose is called by the owner, not concurrently with itself.
#include <concurrentqueue.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "diagnostics/file_appender.h"
#include "diagnostics/log_message.h"
#include "diagnostics/manual_reset_event.h"

namespace volley {

class FileWriter {
  public:
    explicit FileWriter(std::string folder);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues the message and wakes the writer. Takes no lock and does no file work; callable from any thread.
    void Write(LogMessage message);
    void Dispose();

    const std::string& FilePath() const { return _filePath; }

  private:
    void StoreMessages();
    // Writes queued messages until the queue is empty, the writer is disposed or something throws.
    void DrainMessages();

    const std::string _folder;
    const std::string _filePath;
    moodycamel::ConcurrentQueue<LogMessage> _messages;
    std::atomic<bool> _disposing{false};
    ManualResetEvent _mre{true};

    // Writer thread only. The queue cannot be peeked, so the oldest message is taken out into _pending and
    // stays there until it has been appended: that slot is the head of the queue.
    std::unique_ptr<FileAppender> _appender;
    std::optional<LogMessage> _pending;

    std::thread _workingThread;  // last: it starts once everything it uses is built
};

}  // namespace volley
