#pragma once
// The text of the log files. Separators are those of the invariant culture ("/" and ":"): the platform has
// no notion of a device culture.
#include <string>

#include "diagnostics/log_message.h"
#include "platform/services/date_time.h"

namespace volley {

// The file name's date, "yyyy-MM-dd" (2024-03-01).
std::string FormatLogFileDate(const DateTime& time);

// One entry, "{0:dd/MM/yyyy HH:mm:ss:ffff} [{1}]: {2}\r": the time with the first four digits of the second's
// fraction (cut, not rounded), the type name, the message unchanged (line breaks included), then a carriage
// return alone. Entries are told apart by that carriage return, so readers split on CR only.
std::string FormatLogEntry(const LogMessage& message);

}  // namespace volley
