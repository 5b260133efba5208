/*
 * Builds a log entry from its type and text, stamped with the current time.
 */
#include "diagnostics/log_message.h"

#include <utility>

namespace volley {

LogMessage::LogMessage(LogType type, std::string message)
    : Type(type), Time(DateTime::UtcNow()), Message(std::move(message)) {}

}  // namespace volley
