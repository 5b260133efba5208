#include "platform/services/date_time.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace volley {
namespace {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

// Days from 0001-01-01 to the given proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    static const int cumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const std::int64_t y = year - 1;
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + cumulative[month - 1] + day - 1;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (leap && month > 2) {
        ++days;
    }
    return days;
}

// Ticks of 1970-01-01 since 0001-01-01.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

std::function<DateTime()>& Override() {
    static std::function<DateTime()> now;
    return now;
}

// Offset of local time from UTC at the given UTC instant, in ticks.
std::int64_t LocalOffsetTicks(std::int64_t utcTicks) {
    const std::time_t seconds =
        static_cast<std::time_t>((utcTicks - UnixEpochTicks) / DateTime::TicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond;
}

// Offset of a local wall-clock time: the offset o of the instant (local - o) itself, so that the text
// reads back as the same local time. Taking the offset at `local` read as a UTC instant is wrong for the
// hours around a daylight-saving change, and moved such a time by an hour on every save. The offsets a
// day before and after are the only candidates (changes are months apart). A time that occurs twice
// (the clocks going back) takes standard time, the smaller offset; a time the change skipped (the clocks
// going forward) takes the offset before it, and reads back as the time an hour later that exists.
std::int64_t OffsetOfLocalTime(std::int64_t localTicks) {
    const std::int64_t before = LocalOffsetTicks(localTicks - DateTime::TicksPerDay);
    const std::int64_t after = LocalOffsetTicks(localTicks + DateTime::TicksPerDay);
    const auto fits = [&](std::int64_t offset) { return LocalOffsetTicks(localTicks - offset) == offset; };
    const bool beforeFits = fits(before);
    const bool afterFits = fits(after);
    if (beforeFits && afterFits) {
        return std::min(before, after);
    }
    return afterFits ? after : before;
}

// Reads `count` decimal digits at `at`; false unless each of them is a digit (no sign, no space).
bool ReadDigits(const std::string& text, std::size_t at, int count, int& value) {
    if (at + static_cast<std::size_t>(count) > text.size()) {
        return false;
    }
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

// Ticks of 10000-01-01, one past the last value a four-digit year can write.
const std::int64_t EndTicks = DaysFromCivil(9999, 12, 31) * DateTime::TicksPerDay + DateTime::TicksPerDay;

// The largest offset from UTC that any place uses, 14 hours.
constexpr int MaxOffsetMinutes = 14 * 60;

}  // namespace

DateTime DateTime::FromParts(const DateTimeParts& p, DateTimeKind kind) {
    const std::int64_t days = DaysFromCivil(p.year, p.month, p.day);
    const std::int64_t seconds = days * 86'400 + p.hour * 3600 + p.minute * 60 + p.second;
    return DateTime(seconds * TicksPerSecond + p.fraction, kind);
}

DateTime DateTime::UtcNow() {
    if (Override()) {
        return Override()();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return DateTime(UnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTimeParts DateTime::Parts() const {
    DateTimeParts p;
    std::int64_t days = _ticks / TicksPerDay;
    const std::int64_t inDay = _ticks % TicksPerDay;
    p.fraction = static_cast<int>(inDay % TicksPerSecond);
    std::int64_t seconds = inDay / TicksPerSecond;
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    // Civil date from days since 0001-01-01 (400-year cycles of 146097 days).
    std::int64_t y400 = days / 146097;
    days %= 146097;
    std::int64_t y100 = days / 36524;
    if (y100 == 4) {
        y100 = 3;
    }
    days -= y100 * 36524;
    std::int64_t y4 = days / 1461;
    days %= 1461;
    std::int64_t y1 = days / 365;
    if (y1 == 4) {
        y1 = 3;
    }
    days -= y1 * 365;
    p.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    int month = 0;
    while (days >= DaysInMonth(p.year, month + 1)) {
        days -= DaysInMonth(p.year, month + 1);
        ++month;
    }
    p.month = month + 1;
    p.day = static_cast<int>(days) + 1;
    return p;
}

std::string DateTime::ToIso8601() const {
    const DateTimeParts p = Parts();
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", p.year, p.month, p.day,
                                   p.hour, p.minute, p.second, p.fraction);
    if (_kind == DateTimeKind::Utc) {
        text += 'Z';
    } else if (_kind == DateTimeKind::Local) {
        const std::int64_t offset = OffsetOfLocalTime(_ticks);
        const std::int64_t minutes = (offset < 0 ? -offset : offset) / (60 * TicksPerSecond);
        text += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return text;
}

bool DateTime::TryParseIso8601(const std::string& text, DateTime& result) {
    // Field by field, digits only: a sign or a space in a field, and a field out of its range (February
    // 30th, hour 24, an offset past 14 hours), make the text unreadable rather than a shifted date.
    DateTimeParts p;
    if (!ReadDigits(text, 0, 4, p.year) || text[4] != '-' || !ReadDigits(text, 5, 2, p.month) ||
        text[7] != '-' || !ReadDigits(text, 8, 2, p.day) || text[10] != 'T' ||
        !ReadDigits(text, 11, 2, p.hour) || text[13] != ':' || !ReadDigits(text, 14, 2, p.minute) ||
        text[16] != ':' || !ReadDigits(text, 17, 2, p.second)) {
        return false;
    }
    if (p.year < 1 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > DaysInMonth(p.year, p.month) ||
        p.hour > 23 || p.minute > 59 || p.second > 59) {
        return false;
    }
    std::size_t i = 19;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int digits = 0;
        int fraction = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (digits < 7) {
                fraction = fraction * 10 + (text[i] - '0');
                ++digits;
            }
            ++i;
        }
        if (digits == 0) {
            return false;
        }
        while (digits++ < 7) {
            fraction *= 10;
        }
        p.fraction = fraction;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    std::int64_t offsetTicks = 0;
    if (i < text.size() && text[i] == 'Z') {
        kind = DateTimeKind::Utc;
        ++i;
    } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        int hours = 0, minutes = 0;
        if (text.size() != i + 6 || !ReadDigits(text, i + 1, 2, hours) || text[i + 3] != ':' ||
            !ReadDigits(text, i + 4, 2, minutes) || minutes > 59 || hours * 60 + minutes > MaxOffsetMinutes) {
            return false;
        }
        offsetTicks = (hours * 60LL + minutes) * 60 * TicksPerSecond * (text[i] == '-' ? -1 : 1);
        kind = DateTimeKind::Local;
        i += 6;
    }
    if (i != text.size()) {
        return false;
    }
    DateTime value = FromParts(p, kind);
    if (kind == DateTimeKind::Local) {
        const std::int64_t utc = value._ticks - offsetTicks;
        value._ticks = utc + LocalOffsetTicks(utc);
        if (value._ticks < 0 || value._ticks >= EndTicks) {
            return false;  // the local time of this machine falls outside the years 1 to 9999
        }
    }
    result = value;
    return true;
}

std::string DateTime::ToGeneralString() const {
    const DateTimeParts p = Parts();
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", p.month, p.day, p.year, p.hour, p.minute,
                       p.second);
}

int WholeDaysBetween(const DateTime& from, const DateTime& to) {
    return static_cast<int>((to.Ticks() - from.Ticks()) / DateTime::TicksPerDay);
}

namespace Clock {
void SetUtcNowOverride(std::function<DateTime()> now) {
    Override() = std::move(now);
}
}  // namespace Clock

}  // namespace volley
