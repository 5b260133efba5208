#pragma once
// Copies every message of the engine log into the day's file in <persistent data>/Logs. The engine's log
// callback only queues the message (no formatting, no file access); the writer thread does the rest, or,
// where there are no threads, the end of each frame (WriteQueued).
//
// Lifetime: construction creates the folder when missing (a failure to create it is thrown and no writer is
// made; so is a file standing where the folder should be), starts the writer and subscribes to the engine
// log; destruction unsubscribes first, so no call is in flight, then disposes the writer, which writes what
// is still queued (for a short while at most) before it stops.
#include <memory>
#include <string>

#include "diagnostics/file_writer.h"
#include "platform/core/log.h"

namespace volley {

class FileLog {
  public:
    FileLog();
    ~FileLog();
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    const std::string& WorkDirectory() const { return _workDirectory; }
    const std::string& FilePath() const { return _fileWriter->FilePath(); }
    FileWriter::Mode mode() const { return _fileWriter->mode(); }
    // At the end of each frame: a writer without a thread writes what is queued (file_writer.h).
    void WriteQueued() { _fileWriter->WriteQueued(); }

  private:
    // Called on whichever thread logged. An exception gives two entries: the message, then its stack trace.
    void OnLogMessageReceived(const std::string& condition, const std::string& stacktrace, LogType type);

    std::string _workDirectory;
    std::unique_ptr<FileWriter> _fileWriter;
    EngineLog::SubscriptionId _subscription = 0;
};

}  // namespace volley
