/*
 * Formats log messages with fixed times and compares the whole entry, closing carriage return
 * included, then checks the date text used for file names. No clock or file is involved.
 */
#include "diagnostics/log_format.h"

#include <gtest/gtest.h>

namespace volley {
namespace {

// The fraction counts ticks of 100 ns, from 0 to 9999999, so it has seven digits; an entry shows
// the first four. Thus 4071999 gives 4071, 10000 gives 0010 and 999 gives 0000.
DateTime Utc(int year, int month, int day, int hour, int minute, int second, int fraction) {
    return DateTime::FromParts({year, month, day, hour, minute, second, fraction}, DateTimeKind::Utc);
}

TEST(LogFormatTest, EntryTextForEachTimeAndType) {
    struct Case {
        DateTime time;
        LogType type;
        std::string message;
        std::string expected;
    };
    const Case cases[] = {
        {Utc(2024, 3, 1, 9, 15, 2, 4071999), LogType::Warning, "hello",
         "01/03/2024 09:15:02:4071 [Warning]: hello\r"},
        // The fraction is cut to four digits, never rounded up into the next second.
        {Utc(2023, 12, 31, 23, 59, 59, 9999999), LogType::Error, "e",
         "31/12/2023 23:59:59:9999 [Error]: e\r"},
        {Utc(2024, 2, 29, 0, 0, 0, 0), LogType::Assert, "a", "29/02/2024 00:00:00:0000 [Assert]: a\r"},
        {Utc(987, 7, 4, 1, 2, 3, 999), LogType::Log, "", "04/07/0987 01:02:03:0000 [Log]: \r"},
        // The message is written as it stands: line feeds and UTF-8 included.
        {Utc(2024, 3, 1, 12, 0, 0, 10000), LogType::Exception, "Größe\n  at ✓",
         "01/03/2024 12:00:00:0010 [Exception]: Größe\n  at ✓\r"},
    };
    for (const Case& c : cases) {
        LogMessage message(c.type, c.message);
        // Sets the time explicitly so that the expected text does not depend on when the test
        // runs.
        message.Time = c.time;
        EXPECT_EQ(FormatLogEntry(message), c.expected);
    }
}

TEST(LogFormatTest, FileDateIsYearMonthDay) {
    // The last tick of a day still belongs to that day, and single-digit months and days are
    // padded with a zero.
    EXPECT_EQ(FormatLogFileDate(Utc(2024, 3, 1, 23, 59, 59, 9999999)), "2024-03-01");
    EXPECT_EQ(FormatLogFileDate(Utc(2025, 12, 31, 0, 0, 0, 0)), "2025-12-31");
}

}  // namespace
}  // namespace volley
