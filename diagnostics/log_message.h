#pragma once
// One message waiting for the file log. Made on the thread that logged, read by the writer thread; it is
// not changed once it has been queued (the queue holds its own copy, moved in).
#include <string>

#include "platform/core/log.h"
#include "platform/services/date_time.h"

namespace volley {

struct LogMessage {
    // Time is the UTC clock at construction, so an entry shows when it was logged, not when it was written.
    LogMessage(LogType type, std::string message);
    // An empty slot for a queue to move a message into; it reads no clock.
    LogMessage() = default;

    LogType Type = LogType::Log;
    DateTime Time;
    std::string Message;
};

}  // namespace volley
