#pragma once
// A calendar date and time with 100-nanosecond resolution (ticks since 0001-01-01T00:00:00) and a kind
// (unspecified, UTC or local), as saved records and logs need it. The clock can be overridden so that
// tests can run "36 hours later".
#include <cstdint>
#include <functional>
#include <string>

namespace volley {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTimeParts {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int fraction = 0;  // 100 ns units within the second, 0..9999999
};

class DateTime {
  public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;

    constexpr DateTime() = default;
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {}
    static DateTime FromParts(const DateTimeParts& parts, DateTimeKind kind);

    static constexpr DateTime MinValue() { return DateTime(0, DateTimeKind::Unspecified); }
    // The current time in UTC (or the override).
    static DateTime UtcNow();

    std::int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }
    DateTimeParts Parts() const;

    DateTime AddTicks(std::int64_t ticks) const { return DateTime(_ticks + ticks, _kind); }
    DateTime AddHours(double hours) const {
        return AddTicks(static_cast<std::int64_t>(hours * 3600.0 * TicksPerSecond));
    }

    // Equality compares the instant only, as the kind is a label (the minimum value equals itself in any
    // kind).
    bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
    auto operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

    // ISO 8601 with seven fraction digits, then "Z" (UTC), the local offset (local) or nothing.
    std::string ToIso8601() const;
    // Parses the form ToIso8601 writes (fraction of 0 to 7 digits, more are cut; "Z", an offset, or
    // nothing). Every field is digits within its range (a real calendar day, an offset of at most 14:00);
    // anything else is false, never a shifted value. An offset converts the value to local time of this
    // machine, as a local value. A local value is written with the offset of its own instant, so that
    // it reads back unchanged also next to a daylight-saving change.
    static bool TryParseIso8601(const std::string& text, DateTime& result);

    // The general date and time pattern "G" of the device culture; the invariant culture is used on
    // platforms without one: MM/dd/yyyy HH:mm:ss.
    std::string ToGeneralString() const;

  private:
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

// Whole days from `from` to `to`, truncated toward zero.
int WholeDaysBetween(const DateTime& from, const DateTime& to);

namespace Clock {
// Replaces the UTC clock (tests); an empty function restores the system clock.
void SetUtcNowOverride(std::function<DateTime()> now);
}  // namespace Clock

}  // namespace volley
