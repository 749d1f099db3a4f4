#pragma once
// Conversions between instants, texts and durations: Unix timestamps in 32-bit seconds, the one
// date-time text layout "yyyy-MM-dd HH:mm:ss", compact durations ("1h 2m 5s") and clock texts
// ("01:15"). Local time is the process time zone (TZ). No state; safe from any thread.
#include <cstdint>
#include <string>

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar date and time of day (proleptic Gregorian, years 1 to 9999) with a kind that says
// whether it is UTC, local time or unspecified.
struct DateTime {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // 1970-01-01 00:00:00 in ticks.
    static constexpr int64_t UnixEpochTicks = 719'162 * TicksPerDay;

    int64_t ticks = 0;  // 100 ns units since 0001-01-01 00:00:00; 0 is the smallest value
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Throws std::out_of_range for a date or time that does not exist.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    int Year() const;
    int Month() const;  // 1 to 12
    int Day() const;    // 1 to 31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    bool operator==(const DateTime&) const = default;
};

class TimeHelper {
public:
    TimeHelper() = delete;

    // Whole seconds since 1970-01-01 00:00:00 UTC, truncated towards zero and clamped to the
    // 32-bit range. Local and unspecified values are read as local time.
    static int32_t ToUnixTimestamp(const DateTime& dateTime);
    // The instant as local time (kind Local).
    static DateTime FromUnixTimestamp(int32_t timestamp);
    // Now, local time, as "yyyy-MM-dd HH:mm:ss".
    static std::string MyDateTimeNowString();
    // Parses exactly "yyyy-MM-dd HH:mm:ss" (no blanks around it). On success the value is of kind
    // unspecified; on failure resultDateTime is the smallest value and the result false.
    static bool TryParseStringToDateTime(const std::string& dateString, DateTime& resultDateTime);
    // "yyyy-MM-dd HH:mm:ss" of the value as it stands (no time-zone conversion).
    static std::string DateTimeToString(const DateTime& date);

    // Compact durations, rounded to the millisecond: "1d 1h 1m 1s", zero parts left out, "0s" for
    // nothing. PrettySeconds drops the milliseconds; F1 and F2 show one or two decimals whenever
    // there are any. Throw std::invalid_argument for NaN and std::overflow_error for an infinite
    // value or one beyond about 29,000 years.
    static std::string PrettySeconds(float seconds);
    static std::string PrettySecondsF1(float seconds);
    static std::string PrettySecondsF2(float seconds);

    // "MM:SS" (minutes not capped at 59) and "HH:MM:SS" (hours not capped at 23); negative is 0.
    static std::string ToMMSS(int32_t sec);
    static std::string ToHHMMSS(int32_t sec);
};
