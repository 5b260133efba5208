// Date texts of saved records: only real calendar values read, and a local value keeps its time across
// any number of saves, also beside a daylight-saving change.
#include "platform/services/date_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace volley {
namespace {

TEST(DateTimeText, OnlyRealCalendarValuesRead) {
    const char* readable[] = {
        "2024-02-29T23:59:59.9999999Z", "2023-12-31T00:00:00",       "0001-01-01T00:00:00.0000000",
        "2024-03-01T09:15:00.5+14:00",  "2024-03-01T09:15:00-12:30",
    };
    for (const char* text : readable) {
        DateTime value;
        EXPECT_TRUE(DateTime::TryParseIso8601(text, value)) << text;
    }
    const char* unreadable[] = {
        "2024-02-30T00:00:00Z",  // February has 29 days in 2024
        "2023-02-29T00:00:00Z",
        "2024-04-31T00:00:00Z",
        "2024-13-01T00:00:00Z",
        "2024-00-10T00:00:00Z",
        "0000-01-01T00:00:00Z",
        "2024-03-01T24:00:00Z",
        "2024-03-01T-1:00:00Z",
        "2024-03-01T09:-5:00Z",
        "2024-03-01T09:15:60Z",
        "2024-03-01T 9:15:00Z",
        "+024-03-01T09:15:00Z",
        "2024-03-01T09:15:00+15:00",
        "2024-03-01T09:15:00+-1:00",
        "2024-03-01T09:15:00+01:60",
        "2024-03-01T09:15:00+01:-5",
        "2024-03-01T09:15:00+1:00",
        "2024-03-01T09:15:00.Z",
        "2024-03-01",
        "",
    };
    for (const char* text : unreadable) {
        DateTime value(12345, DateTimeKind::Utc);
        EXPECT_FALSE(DateTime::TryParseIso8601(text, value)) << text;
        EXPECT_EQ(value.Ticks(), 12345) << text;  // untouched
    }
}

// Runs the test body under the given time-zone rules and puts the previous ones back.
class TimeZoneRules {
  public:
    explicit TimeZoneRules(const char* rules) {
        if (const char* previous = getenv("TZ")) {
            _previous = previous;
        }
        setenv("TZ", rules, 1);
        tzset();
    }
    ~TimeZoneRules() {
        if (_previous) {
            setenv("TZ", _previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> _previous;
};

DateTime Local(const std::string& utcText) {
    DateTime value;
    EXPECT_TRUE(DateTime::TryParseIso8601(utcText + "+00:00", value)) << utcText;
    return value;
}

struct ZoneCase {
    const char* rules;
    const char* utc;      // an instant, read as +00:00 into this zone's local time
    const char* written;  // the local text with the offset of that instant
};

TEST(DateTimeText, ALocalValueNextToADaylightSavingChangeKeepsItsOffset) {
    const ZoneCase cases[] = {
        // New York, 2024: clocks forward at 07:00Z on 10 March, back at 06:00Z on 3 November.
        {"EST5EDT,M3.2.0,M11.1.0", "2024-03-10T06:30:00", "2024-03-10T01:30:00.0000000-05:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-03-10T07:30:00", "2024-03-10T03:30:00.0000000-04:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-03-10T08:30:00", "2024-03-10T04:30:00.0000000-04:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-11-03T04:30:00", "2024-11-03T00:30:00.0000000-04:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-11-03T07:30:00", "2024-11-03T02:30:00.0000000-05:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-07-01T12:00:00", "2024-07-01T08:00:00.0000000-04:00"},
        // Berlin, 2024: forward at 01:00Z on 31 March, back at 01:00Z on 27 October.
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-03-31T00:30:00", "2024-03-31T01:30:00.0000000+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-03-31T01:30:00", "2024-03-31T03:30:00.0000000+02:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-03-31T02:30:00", "2024-03-31T04:30:00.0000000+02:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-10-26T23:30:00", "2024-10-27T01:30:00.0000000+02:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-10-27T02:30:00", "2024-10-27T03:30:00.0000000+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-01-15T12:00:00", "2024-01-15T13:00:00.0000000+01:00"},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.rules) + " " + c.utc);
        const TimeZoneRules zone(c.rules);
        const DateTime local = Local(c.utc);
        EXPECT_EQ(local.ToIso8601(), c.written);
        // Saved and read back again and again, the value stays put.
        DateTime again = local;
        for (int save = 0; save < 3; ++save) {
            ASSERT_TRUE(DateTime::TryParseIso8601(again.ToIso8601(), again));
        }
        EXPECT_EQ(again.Ticks(), local.Ticks());
        EXPECT_EQ(again.Kind(), DateTimeKind::Local);
    }
}

// A local time that occurs twice (the hour the clocks go back) is written as standard time and stays
// the same local time; one that the clocks skipped reads back as the existing time an hour later, and
// stays there.
TEST(DateTimeText, AmbiguousAndSkippedLocalTimesSettleAfterOneSave) {
    const TimeZoneRules zone("EST5EDT,M3.2.0,M11.1.0");
    const DateTime twice = Local("2024-11-03T05:30:00");  // 01:30 EDT; 01:30 EST comes an hour later
    EXPECT_EQ(twice.ToIso8601(), "2024-11-03T01:30:00.0000000-05:00");
    DateTime read;
    ASSERT_TRUE(DateTime::TryParseIso8601(twice.ToIso8601(), read));
    EXPECT_EQ(read.Ticks(), twice.Ticks());

    DateTime skipped;
    ASSERT_TRUE(DateTime::TryParseIso8601("2024-03-10T02:30:00.0000000-05:00", skipped));  // 07:30Z
    EXPECT_EQ(skipped.ToIso8601(), "2024-03-10T03:30:00.0000000-04:00");
    const DateTime gap(DateTime::FromParts({2024, 3, 10, 2, 30, 0, 0}, DateTimeKind::Local));
    EXPECT_EQ(gap.ToIso8601(), "2024-03-10T02:30:00.0000000-05:00");
    ASSERT_TRUE(DateTime::TryParseIso8601(gap.ToIso8601(), read));
    EXPECT_EQ(read.ToIso8601(), "2024-03-10T03:30:00.0000000-04:00");
}

}  // namespace
}  // namespace volley
