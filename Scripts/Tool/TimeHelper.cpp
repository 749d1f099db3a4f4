/*
 * Turns dates, Unix seconds and durations into one another and into text, with integer arithmetic
 * wherever a calendar is involved. Dates pass through a day count: the civil algorithms map year,
 * month and day to days around 1970, and ticks are those days shifted to year 1 plus the time of
 * day. Time-zone work is left to mktime and localtime_r, whose broken-down fields are converted
 * here. Durations are first rounded to whole milliseconds, then split and printed, so every
 * compact form starts from the same rounded value.
 */
#include "Scripts/Tool/TimeHelper.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted by 399 first to round the
    // 400-year era down and keep yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Maps March to 0 and February to 11; the 153/5 slope then yields the days before each month.
    // April 1 gives (153 + 2) / 5 + 0 = 31, the length of March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    int64_t year;
    int month;
    int day;
};

CivilDate CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of doe before dividing by 365, otherwise late days of an era would
    // spill into the next year. Day 0 has doe 135080: (135080 - 92 + 3 - 0) / 365 = 369, which
    // with era 4 is March-based year 1969.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they were moved out of, so day 0 ends as
    // 1970.
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be within 1 to 12, as it indexes the table.
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Rounds down where plain division rounds towards zero: second -1 over 86400 gives day -1, leaving
// second 86399 of that day instead of a negative time.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Days since 0001-01-01 of the value's date.
int64_t DayNumber(const DateTime& dt) { return dt.ticks / DateTime::TicksPerDay; }

int64_t TicksOfDay(const DateTime& dt) { return dt.ticks % DateTime::TicksPerDay; }

CivilDate DateOf(const DateTime& dt) {
    return CivilFromDays(DayNumber(dt) - DateTime::UnixEpochTicks / DateTime::TicksPerDay);
}

// Wall-clock seconds since 1970 of a broken-down time read as if it were UTC.
int64_t WallSeconds(const std::tm& tm) {
    const int64_t days = DaysFromCivil(static_cast<int64_t>(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday);
    return days * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

// Broken-down fields of wall-clock seconds since 1970.
std::tm WallFields(int64_t seconds) {
    const int64_t days = FloorDiv(seconds, 86400);
    const int64_t secOfDay = seconds - days * 86400;
    const CivilDate date = CivilFromDays(days);
    std::tm tm{};
    tm.tm_year = static_cast<int>(date.year - 1900);
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_hour = static_cast<int>(secOfDay / 3600);
    tm.tm_min = static_cast<int>(secOfDay / 60 % 60);
    tm.tm_sec = static_cast<int>(secOfDay % 60);
    // A negative value makes mktime work out for itself whether daylight saving time applies.
    tm.tm_isdst = -1;
    return tm;
}

// Ticks of a local wall-clock value turned into UTC ticks through the process time zone.
int64_t LocalTicksToUtc(int64_t localTicks) {
    const int64_t wallSeconds = FloorDiv(localTicks, DateTime::TicksPerSecond) -
                                DateTime::UnixEpochTicks / DateTime::TicksPerSecond;
    // mktime knows whole seconds only, so the part below a second is set aside here and added back
    // at the end.
    const int64_t fraction = localTicks - FloorDiv(localTicks, DateTime::TicksPerSecond) * DateTime::TicksPerSecond;
    std::tm tm = WallFields(wallSeconds);
    tm.tm_wday = -1;  // mktime sets it on success; -1 can be a valid result, so this tells failure
    const std::time_t utc = std::mktime(&tm);
    // When mktime cannot represent the time, the wall clock is taken as UTC.
    const int64_t utcSeconds = tm.tm_wday == -1 ? wallSeconds : static_cast<int64_t>(utc);
    return (utcSeconds + DateTime::UnixEpochTicks / DateTime::TicksPerSecond) * DateTime::TicksPerSecond + fraction;
}

DateTime LocalFromUtcSeconds(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    // Stays in place when localtime_r fails, so the result then shows UTC.
    int64_t wall = utcSeconds;
    if (localtime_r(&t, &tm) != nullptr) wall = WallSeconds(tm);
    return {(wall + DateTime::UnixEpochTicks / DateTime::TicksPerSecond) * DateTime::TicksPerSecond,
            DateTimeKind::Local};
}

void AppendPadded(std::string& out, int64_t value, int width) {
    std::string digits = std::to_string(value);
    // Width is a minimum: 7 at width 2 becomes 07, while 125 stays 125.
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

// The duration of a float number of seconds, rounded to the nearest millisecond (halves away
// from zero), in milliseconds.
int64_t ToMilliseconds(float seconds) {
    // Widened first, so that scaling by 1000 adds no float rounding.
    const double value = static_cast<double>(seconds);
    if (std::isnan(value)) throw std::invalid_argument("Duration seconds must be a number.");
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int64_t>::max() / DateTime::TicksPerMillisecond);
    double millis = value * 1000.0;
    // The cast below truncates, so adding half away from zero rounds: 0.0625 s is 62.5, then 63;
    // -0.0625 s gives -63.
    millis += value >= 0.0 ? 0.5 : -0.5;
    // Must precede the cast, which is undefined for values outside int64_t. The limit keeps the
    // milliseconds convertible to ticks.
    if (!(millis <= kLimit && millis >= -kLimit)) throw std::overflow_error("Duration is too long.");
    return static_cast<int64_t>(millis);
}

struct DurationParts {
    int64_t days;
    int64_t hours;
    int64_t minutes;
    int64_t seconds;
    int64_t milliseconds;
};

DurationParts Split(int64_t ms) {
    // Days are unbounded and the rest are remainders: 90,061,001 ms is 1 day, 1 hour, 1 minute, 1
    // second and 1 ms. Negative input gives parts of 0 or less, which the printing skips.
    return {ms / 86'400'000, ms / 3'600'000 % 24, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000};
}

void AppendPart(std::string& text, const std::string& part) {
    if (!text.empty()) text += ' ';
    text += part;
}

// Days, hours and minutes of the compact form; each only when above 0.
std::string LeadingParts(const DurationParts& p) {
    std::string text;
    if (p.days > 0) AppendPart(text, std::to_string(p.days) + "d");
    if (p.hours > 0) AppendPart(text, std::to_string(p.hours) + "h");
    if (p.minutes > 0) AppendPart(text, std::to_string(p.minutes) + "m");
    return text;
}

// decimals 0: whole seconds only; 1: tenths; 2: hundredths, whenever there are milliseconds.
std::string Pretty(float seconds, int decimals) {
    const DurationParts p = Split(ToMilliseconds(seconds));
    std::string text = LeadingParts(p);
    // Digits are cut, not rounded again, so a part cannot reach the next second: 1.999 shows 1.9s
    // with one decimal. For 62.05 the 50 ms give 1m 2.0s with one decimal and 1m 2.05s with two,
    // where the padding keeps the zero.
    if (decimals > 0 && p.milliseconds > 0) {
        std::string part = std::to_string(p.seconds) + ".";
        if (decimals == 1) {
            part += std::to_string(p.milliseconds / 100);
        } else {
            AppendPadded(part, p.milliseconds / 10, 2);
        }
        AppendPart(text, part + "s");
    } else if (p.seconds > 0) {
        AppendPart(text, std::to_string(p.seconds) + "s");
    }
    return text.empty() ? "0s" : text;
}

// The caller guarantees that pos + count lies within s. Signs and blanks are refused, and value is
// only meaningful when the result is true.
bool ReadDigits(const std::string& s, std::size_t pos, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
    // The month is tested before DaysInMonth uses it as an index, so this order must stay.
    // 2024-02-29 passes, 2023-02-29 throws, and so does a leap second of 60.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw std::out_of_range("DateTime parts name no date and time of day.");
    const int64_t days = DaysFromCivil(year, month, day) + UnixEpochTicks / TicksPerDay;
    const int64_t secOfDay = hour * 3600 + minute * 60 + second;
    return {days * TicksPerDay + secOfDay * TicksPerSecond + millisecond * TicksPerMillisecond, kind};
}

int DateTime::Year() const { return static_cast<int>(DateOf(*this).year); }
int DateTime::Month() const { return DateOf(*this).month; }
int DateTime::Day() const { return DateOf(*this).day; }
int DateTime::Hour() const { return static_cast<int>(TicksOfDay(*this) / (3600 * TicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(TicksOfDay(*this) / (60 * TicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(TicksOfDay(*this) / TicksPerSecond % 60); }
// A day is a whole number of seconds, so the date need not be removed first.
int DateTime::Millisecond() const { return static_cast<int>(ticks / TicksPerMillisecond % 1000); }

int32_t TimeHelper::ToUnixTimestamp(const DateTime& dateTime) {
    const int64_t utcTicks = dateTime.kind == DateTimeKind::Utc ? dateTime.ticks : LocalTicksToUtc(dateTime.ticks);
    const double seconds =
        static_cast<double>(utcTicks - DateTime::UnixEpochTicks) / static_cast<double>(DateTime::TicksPerSecond);
    // Clamping comes before the cast, which is undefined outside the int32_t range.
    if (seconds >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (seconds <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(seconds);
}

// In a zone one hour ahead of UTC at that time, timestamp 0 reads 1970-01-01 01:00:00.
DateTime TimeHelper::FromUnixTimestamp(int32_t timestamp) { return LocalFromUtcSeconds(timestamp); }

std::string TimeHelper::MyDateTimeNowString() {
    const auto now = std::chrono::system_clock::now();
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return DateTimeToString(LocalFromUtcSeconds(seconds));
}

bool TimeHelper::TryParseStringToDateTime(const std::string& dateString, DateTime& resultDateTime) {
    resultDateTime = DateTime{};
    const std::string& s = dateString;
    // The length is tested first, which keeps the fixed positions here and in ReadDigits inside
    // the string.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(s, 0, 4, year) || !ReadDigits(s, 5, 2, month) || !ReadDigits(s, 8, 2, day) ||
        !ReadDigits(s, 11, 2, hour) || !ReadDigits(s, 14, 2, minute) || !ReadDigits(s, 17, 2, second))
        return false;
    // Digits alone do not make a date: 2023-02-30 gets this far and FromParts rejects it. The
    // throw comes before the assignment, so the result keeps its reset value.
    try {
        resultDateTime = DateTime::FromParts(year, month, day, hour, minute, second);
    } catch (const std::out_of_range&) {
        return false;
    }
    return true;
}

std::string TimeHelper::DateTimeToString(const DateTime& date) {
    std::string text;
    text.reserve(19);
    // Four digits keep early years at the 19 characters the parser demands. Fractions of a second
    // and the kind are lost in the text.
    AppendPadded(text, date.Year(), 4);
    text += '-';
    AppendPadded(text, date.Month(), 2);
    text += '-';
    AppendPadded(text, date.Day(), 2);
    text += ' ';
    AppendPadded(text, date.Hour(), 2);
    text += ':';
    AppendPadded(text, date.Minute(), 2);
    text += ':';
    AppendPadded(text, date.Second(), 2);
    return text;
}

std::string TimeHelper::PrettySeconds(float seconds) { return Pretty(seconds, 0); }
std::string TimeHelper::PrettySecondsF1(float seconds) { return Pretty(seconds, 1); }
std::string TimeHelper::PrettySecondsF2(float seconds) { return Pretty(seconds, 2); }

// 3725 seconds give 62:05 here and 01:02:05 in ToHHMMSS.
std::string TimeHelper::ToMMSS(int32_t sec) {
    const int64_t s = sec < 0 ? 0 : sec;
    std::string text;
    AppendPadded(text, s / 60, 2);
    text += ':';
    AppendPadded(text, s % 60, 2);
    return text;
}

std::string TimeHelper::ToHHMMSS(int32_t sec) {
    const int64_t s = sec < 0 ? 0 : sec;
    std::string text;
    AppendPadded(text, s / 3600, 2);
    text += ':';
    AppendPadded(text, s / 60 % 60, 2);
    text += ':';
    AppendPadded(text, s % 60, 2);
    return text;
}
