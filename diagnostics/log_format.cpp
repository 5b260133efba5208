#include "diagnostics/log_format.h"

#include <fmt/format.h>

namespace volley {

std::string FormatLogFileDate(const DateTime& time) {
    const DateTimeParts p = time.Parts();
    return fmt::format("{:04}-{:02}-{:02}", p.year, p.month, p.day);
}

std::string FormatLogEntry(const LogMessage& message) {
    const DateTimeParts p = message.Time.Parts();
    // The fraction is in 100 ns units (seven digits); dividing keeps the first four, truncated.
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}:{:04} [{}]: {}\r", p.day, p.month, p.year, p.hour,
                       p.minute, p.second, p.fraction / 1000, LogTypeName(message.Type), message.Message);
}

}  // namespace volley
