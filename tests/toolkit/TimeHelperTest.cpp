// Time helpers: timestamps through the process time zone, the fixed date-time text, compact
// durations and clock texts.
#include "Scripts/Tool/TimeHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

// The timestamps are 32-bit, so these limits serve both as extreme inputs and as the values at
// which conversions saturate.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Utc and Local differ only in the kind they attach; the same parts name instants eight hours
// apart in the test zone. Parts left out mean midnight.
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
}
DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, ms, DateTimeKind::Local);
}

// Runs each test in a fixed zone eight hours east of UTC with no daylight saving, and puts the
// process zone back afterwards.
class TimeHelperTest : public ::testing::Test {
protected:
    // The old value is copied before the zone is changed, since setenv may invalidate the pointer
    // getenv returned. In a POSIX zone string the number is what must be added to local time to
    // reach UTC, so "CST-8" lies eight hours east.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        UseZone("CST-8");
    }
    // A variable that was not set is removed again instead of being set to an empty text, which is
    // a different state. Without tzset the C library could keep using the test's zone.
    void TearDown() override {
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // Changes the environment of the whole process, so tests that use it must not run side by side
    // in threads.
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    // Empty when TZ was not set at the start, which TearDown has to tell apart from a set value.
    std::optional<std::string> savedTz_;
};

}  // namespace

TEST_F(TimeHelperTest, CompactDurationTable) {
    struct Case {
        float seconds;
        const char* whole;
        const char* f1;
        const char* f2;
    };
    // Digits are cut, not rounded up: 59.99 gives 59.9s with one decimal and 59s with none. Units
    // that are zero are left out, so 86401 is "1d 1s". A fraction of 0.004 still prints its
    // decimals as 0.0s, while 0.0004 counts as no fraction at all. Negative values give 0s.
    const Case cases[] = {
        {0.0f, "0s", "0s", "0s"},
        {0.0004f, "0s", "0s", "0s"},
        {0.004f, "0s", "0.0s", "0.00s"},
        {0.05f, "0s", "0.0s", "0.05s"},
        {0.5f, "0s", "0.5s", "0.50s"},
        {1.0f, "1s", "1s", "1s"},
        {1.05f, "1s", "1.0s", "1.05s"},
        {1.25f, "1s", "1.2s", "1.25s"},
        {59.99f, "59s", "59.9s", "59.99s"},
        {60.0f, "1m", "1m", "1m"},
        {60.5f, "1m", "1m 0.5s", "1m 0.50s"},
        {61.0f, "1m 1s", "1m 1s", "1m 1s"},
        {120.0f, "2m", "2m", "2m"},
        {3661.0f, "1h 1m 1s", "1h 1m 1s", "1h 1m 1s"},
        {3725.5f, "1h 2m 5s", "1h 2m 5.5s", "1h 2m 5.50s"},
        {86400.0f, "1d", "1d", "1d"},
        {86401.0f, "1d 1s", "1d 1s", "1d 1s"},
        {90061.5f, "1d 1h 1m 1s", "1d 1h 1m 1.5s", "1d 1h 1m 1.50s"},
        {172800.25f, "2d", "2d 0.2s", "2d 0.25s"},
        {-5.0f, "0s", "0s", "0s"},
        {-0.5f, "0s", "0s", "0s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeHelper::PrettySeconds(c.seconds), c.whole) << c.seconds;
        EXPECT_EQ(TimeHelper::PrettySecondsF1(c.seconds), c.f1) << c.seconds;
        EXPECT_EQ(TimeHelper::PrettySecondsF2(c.seconds), c.f2) << c.seconds;
    }
}

TEST_F(TimeHelperTest, CompactDurationRejectsNonNumbersAndOverlongValues) {
    using Fn = std::string (*)(float);
    // All three variants share the same limits. Not-a-number is an invalid argument, while
    // infinity and values too large are overflows. A huge negative value throws as well, although
    // a small one such as -5 is simply shown as 0s.
    for (Fn pretty : {Fn{&TimeHelper::PrettySeconds}, Fn{&TimeHelper::PrettySecondsF1}, Fn{&TimeHelper::PrettySecondsF2}}) {
        EXPECT_THROW(pretty(std::nanf("")), std::invalid_argument);
        EXPECT_THROW(pretty(std::numeric_limits<float>::infinity()), std::overflow_error);
        EXPECT_THROW(pretty(-std::numeric_limits<float>::infinity()), std::overflow_error);
        EXPECT_THROW(pretty(1e12f), std::overflow_error) << "about 31,700 years";
        EXPECT_THROW(pretty(-1e12f), std::overflow_error);
        EXPECT_NO_THROW(pretty(9e11f)) << "about 28,500 years is still a duration";
    }
    // 9e11f is exactly 899999989760 s as a float.
    EXPECT_EQ(TimeHelper::PrettySeconds(9e11f), "10416666d 13h 9m 20s");
}

TEST_F(TimeHelperTest, ClockTexts) {
    struct Case {
        int32_t sec;
        const char* mmss;
        const char* hhmmss;
    };
    // The leading unit has no upper limit and widens as needed: 3725 s is 62:05 in minutes and
    // 01:02:05 in hours, and 360000 s is 100 hours. Negative input counts as zero, including the
    // smallest int32, which cannot be negated within its type.
    const Case cases[] = {
        {0, "00:00", "00:00:00"},
        {-3, "00:00", "00:00:00"},
        {kMin, "00:00", "00:00:00"},
        {59, "00:59", "00:00:59"},
        {75, "01:15", "00:01:15"},
        {3725, "62:05", "01:02:05"},
        {6000, "100:00", "01:40:00"},
        {86399, "1439:59", "23:59:59"},
        {360000, "6000:00", "100:00:00"},
        {kMax, "35791394:07", "596523:14:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeHelper::ToMMSS(c.sec), c.mmss) << c.sec;
        EXPECT_EQ(TimeHelper::ToHHMMSS(c.sec), c.hhmmss) << c.sec;
    }
}

TEST_F(TimeHelperTest, DateTimePartsAndTicks) {
    // Ticks count 100 ns steps from 1 January of year 1: 719162 days up to 1970 times 864000000000
    // ticks a day.
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ticks, 621355968000000000LL);
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).ticks, 0);
    struct Case {
        int y, mo, d, h, mi, s, ms;
    };
    // Covers both ends of the range and the century rule: 1600 and 2000 have a 29 February, and 1
    // March 1900 follows the 28th directly. The last milliseconds of a day catch a carry into the
    // next one.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},       {1600, 2, 29, 12, 30, 45, 1}, {1900, 3, 1, 23, 59, 59, 999},
        {1969, 12, 31, 23, 59, 59, 500}, {2000, 2, 29, 0, 0, 0, 0}, {2024, 12, 31, 6, 7, 8, 9},
        {9999, 12, 31, 23, 59, 59, 999},
    };
    for (const Case& c : cases) {
        const DateTime dt = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(dt.Year(), c.y);
        EXPECT_EQ(dt.Month(), c.mo);
        EXPECT_EQ(dt.Day(), c.d);
        EXPECT_EQ(dt.Hour(), c.h);
        EXPECT_EQ(dt.Minute(), c.mi);
        EXPECT_EQ(dt.Second(), c.s);
        EXPECT_EQ(dt.Millisecond(), c.ms);
    }
    // Parts that do not form a real date are refused, not carried over: 29 February 2023 does not
    // become 1 March.
    EXPECT_THROW(DateTime::FromParts(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime::FromParts(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime::FromParts(2024, 1, 1, 24), std::out_of_range);
}

TEST_F(TimeHelperTest, ToUnixTimestampTable) {
    struct Case {
        DateTime dt;
        int32_t expected;
    };
    // Fractions are cut towards zero: half a second before 1970 is -0.5 and gives 0, and -1.5
    // gives -1. Results outside 32 bits stop at the nearest limit, so the second after 2038-01-19
    // 03:14:07 UTC gives the same stamp. Local midnight in 1970 is eight hours before the epoch,
    // hence -28800.
    const Case cases[] = {
        {Utc(2000, 1, 1), 946684800},
        {Utc(1970, 1, 1), 0},
        {Utc(1969, 12, 31, 23, 59, 59, 500), 0},
        {Utc(1969, 12, 31, 23, 59, 58, 500), -1},
        {Utc(2024, 3, 7, 9, 5, 0, 999), 1709802300},
        {Local(2000, 1, 1, 8), 946684800},
        {DateTime::FromParts(2000, 1, 1, 8), 946684800},  // unspecified reads as local
        {Local(1970, 1, 1), -28800},
        {Utc(2038, 1, 19, 3, 14, 7), kMax},
        {Utc(2038, 1, 19, 3, 14, 8), kMax},
        {Utc(9999, 12, 31, 23, 59, 59), kMax},
        {Utc(1901, 12, 13, 20, 45, 52), kMin},
        {Utc(1901, 12, 13, 20, 45, 51), kMin},
        {Utc(1, 1, 1), kMin},
        {Local(1, 1, 1), kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeHelper::ToUnixTimestamp(c.dt), c.expected) << TimeHelper::DateTimeToString(c.dt);
}

TEST_F(TimeHelperTest, FromUnixTimestampGivesLocalTime) {
    struct Case {
        int32_t timestamp;
        DateTime expected;
    };
    // Each expected value is the UTC moment plus eight hours; for the smallest stamp, 20:45:52 on
    // 13 December becomes 04:45:52 on the 14th.
    const Case cases[] = {
        {0, Local(1970, 1, 1, 8)},
        {-1, Local(1970, 1, 1, 7, 59, 59)},
        {946684800, Local(2000, 1, 1, 8)},
        {kMax, Local(2038, 1, 19, 11, 14, 7)},
        {kMin, Local(1901, 12, 14, 4, 45, 52)},
    };
    for (const Case& c : cases) {
        const DateTime got = TimeHelper::FromUnixTimestamp(c.timestamp);
        EXPECT_EQ(got.kind, DateTimeKind::Local);
        EXPECT_EQ(TimeHelper::DateTimeToString(got), TimeHelper::DateTimeToString(c.expected)) << c.timestamp;
        EXPECT_EQ(got, c.expected) << c.timestamp;
    }
}

TEST_F(TimeHelperTest, TimestampRoundTripDropsTheFraction) {
    // After 1970 the fraction is cut off; before 1970 truncation goes towards the epoch.
    EXPECT_EQ(TimeHelper::FromUnixTimestamp(TimeHelper::ToUnixTimestamp(Local(2024, 3, 7, 9, 5, 0, 750))),
              Local(2024, 3, 7, 9, 5, 0));
    // A UTC value comes back as local time: 09:05 turns into 17:05, the same instant with a
    // different reading and kind.
    EXPECT_EQ(TimeHelper::FromUnixTimestamp(TimeHelper::ToUnixTimestamp(Utc(2024, 3, 7, 9, 5, 0, 750))),
              Local(2024, 3, 7, 17, 5, 0));
    // The stamp is negative here, so cutting 10:00:00.250 towards the epoch moves it later, to
    // 10:00:01.
    EXPECT_EQ(TimeHelper::FromUnixTimestamp(TimeHelper::ToUnixTimestamp(Local(1965, 5, 5, 10, 0, 0, 250))),
              Local(1965, 5, 5, 10, 0, 1));
}

TEST_F(TimeHelperTest, LocalTimeFollowsDaylightSaving) {
    // Five hours behind UTC in winter and four in summer, from the second Sunday in March to the
    // first in November. Noon is therefore 17:00 UTC in January and 16:00 in July, so the offset
    // must be looked up per date and not taken once.
    UseZone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(TimeHelper::ToUnixTimestamp(Local(2024, 1, 15, 12)), TimeHelper::ToUnixTimestamp(Utc(2024, 1, 15, 17)));
    EXPECT_EQ(TimeHelper::ToUnixTimestamp(Local(2024, 7, 15, 12)), TimeHelper::ToUnixTimestamp(Utc(2024, 7, 15, 16)));
    EXPECT_EQ(TimeHelper::FromUnixTimestamp(TimeHelper::ToUnixTimestamp(Utc(2024, 7, 15, 16))), Local(2024, 7, 15, 12));
}

TEST_F(TimeHelperTest, ParseAcceptsExactlyTheFixedLayout) {
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    // Each field needs its full width and its separator, with nothing before or after. Digits
    // alone are not enough: the date must exist, so 29 February passes in 2000 and fails in 1900,
    // and a leap second (23:59:60) is refused.
    const Case cases[] = {
        {"2024-03-07 09:05:00", DateTime::FromParts(2024, 3, 7, 9, 5, 0)},
        {"0001-01-01 00:00:00", DateTime{}},
        {"9999-12-31 23:59:59", DateTime::FromParts(9999, 12, 31, 23, 59, 59)},
        {"2024-02-29 12:00:00", DateTime::FromParts(2024, 2, 29, 12, 0, 0)},
        {"2000-02-29 00:00:00", DateTime::FromParts(2000, 2, 29)},
        {"2023-02-29 12:00:00", std::nullopt},
        {"1900-02-29 12:00:00", std::nullopt},
        {"2024-04-31 00:00:00", std::nullopt},
        {"2024-13-01 00:00:00", std::nullopt},
        {"2024-00-10 00:00:00", std::nullopt},
        {"2024-01-00 00:00:00", std::nullopt},
        {"0000-01-01 00:00:00", std::nullopt},
        {"2024-03-07 24:00:00", std::nullopt},
        {"2024-03-07 23:60:00", std::nullopt},
        {"2024-03-07 23:59:60", std::nullopt},
        {" 2024-03-07 09:05:00", std::nullopt},
        {"2024-03-07 09:05:00 ", std::nullopt},
        {"2024-3-07 09:05:00", std::nullopt},
        {"2024-03-07 9:05:00", std::nullopt},
        {"2024/03/07 09:05:00", std::nullopt},
        {"2024-03-07T09:05:00", std::nullopt},
        {"2024-03-07 09:05", std::nullopt},
        {"2024-03-07 09:05:0a", std::nullopt},
        {"+024-03-07 09:05:00", std::nullopt},
        {"12024-03-07 09:05:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Starts from a value and kind that no case expects, so a parser that leaves the output
        // untouched on failure is caught.
        DateTime result = Utc(2020, 5, 5);
        const bool ok = TimeHelper::TryParseStringToDateTime(c.text, result);
        EXPECT_EQ(ok, c.expected.has_value()) << '"' << c.text << '"';
        // A failed parse resets the output to the default, which is also what "0001-01-01
        // 00:00:00" parses to. Only the return value tells the two apart.
        EXPECT_EQ(result, c.expected.value_or(DateTime{})) << '"' << c.text << '"';
        EXPECT_EQ(result.kind, DateTimeKind::Unspecified);
    }
}

TEST_F(TimeHelperTest, DateTimeToStringWritesTheValueAsItStands) {
    struct Case {
        DateTime dt;
        const char* text;
    };
    // The text shows the stored parts without any zone shift, so the UTC and the local value read
    // alike. Milliseconds are dropped and the year is padded to four digits.
    const Case cases[] = {
        {Utc(2024, 3, 7, 9, 5, 0, 999), "2024-03-07 09:05:00"},
        {Local(2024, 3, 7, 9, 5, 0), "2024-03-07 09:05:00"},
        {DateTime{}, "0001-01-01 00:00:00"},
        {DateTime::FromParts(987, 11, 30, 23, 59, 59), "0987-11-30 23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeHelper::DateTimeToString(c.dt), c.text);
        DateTime back;
        ASSERT_TRUE(TimeHelper::TryParseStringToDateTime(TimeHelper::DateTimeToString(c.dt), back));
        // The round trip compares texts and not values, because the text carries neither the
        // milliseconds nor the kind.
        EXPECT_EQ(TimeHelper::DateTimeToString(back), c.text);
    }
}

TEST_F(TimeHelperTest, NowStringIsTheCurrentLocalTime) {
    // Read on the same clock as the helper: std::time may run on a coarse clock a tick behind it.
    const auto seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // Reading the clock on both sides of the call brackets the result: the text has whole seconds,
    // so its stamp must lie between the two, ends included, even if a second turns over in
    // between.
    const int64_t before = seconds();
    const std::string now = TimeHelper::MyDateTimeNowString();
    const int64_t after = seconds();
    // The pattern checks only the shape; the parse that follows also requires a date that exists.
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << now;
    DateTime parsed;
    ASSERT_TRUE(TimeHelper::TryParseStringToDateTime(now, parsed)) << now;
    // The parsed value has no kind and is read as local time, which undoes the helper's
    // conversion. The fixed zone has no clock change, so no local hour occurs twice and the stamp
    // is unambiguous.
    const int32_t stamp = TimeHelper::ToUnixTimestamp(parsed);  // read back as local time
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}
