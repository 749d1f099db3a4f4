// The engine's float text against the standard library's <charconv>, which it stands in for.
#include "engine/text/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

// The reference text, written by to_chars in the asked format with no precision, which gives the
// fewest digits that read back as the same value. The 512 bytes leave room for the longest fixed
// text compared here: the largest double has 309 digits before the point, and 5e-324 in fixed form
// takes 326 characters.
template <class T>
std::string Std(T value, std::chars_format format) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, format);
    return std::string(buf, r.ptr);
}
// The reference with a set number of decimals. The second argument's type picks the overload: an
// int means decimals, a chars_format means the shortest digits in that form.
template <class T>
std::string Std(T value, int decimals) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}
// The bool must stay a real bool at the call. Ours(value, true) matches this overload exactly,
// while Ours(value, 1) goes to the one that takes decimals.
template <class T>
std::string Ours(T value, bool scientific) {
    char buf[512];
    auto r = scientific ? eng::ScientificText(buf, buf + sizeof buf, value) : eng::FixedText(buf, buf + sizeof buf, value);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}
// With no format, to_chars takes the shorter of the fixed and scientific forms and prefers fixed
// on a tie, so 100000 becomes "1e+05".
template <class T>
std::string Std(T value) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
template <class T>
std::string OursShortest(T value) {
    char buf[512];
    auto r = eng::ShortestText(buf, buf + sizeof buf, value);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}
template <class T>
std::string Ours(T value, int decimals) {
    char buf[512];
    auto r = eng::FixedText(buf, buf + sizeof buf, value, decimals);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Every writer on one value, compared with to_chars; the fixed shortest form only where the
// game uses it (exponents -4..14) and for floats wherever it fits the buffer.
template <class T>
void ExpectSameText(T value) {
    EXPECT_EQ(Ours(value, true), Std(value, std::chars_format::scientific)) << "scientific";
    EXPECT_EQ(OursShortest(value), Std(value)) << "shortest";
    // For a float the second half always holds, as its largest value has 39 digits. For a double
    // the bound lets 9.999e14 through and stops 1e15, but tiny values such as 5e-324 still pass
    // and are compared in full.
    if (std::abs(value) < T(1e15) || std::is_same_v<T, float>) {
        EXPECT_EQ(Ours(value, false), Std(value, std::chars_format::fixed)) << "fixed";
    }
    // Zero decimals shows how exact halves round: 2.5 gives "2" and 0.5 gives "0". Seventeen reach
    // past the shortest digits, so the double 0.1 must give 0.10000000000000001.
    for (int decimals : {0, 1, 2, 6, 17}) EXPECT_EQ(Ours(value, decimals), Std(value, decimals)) << decimals;
}

TEST(FloatText, EdgeValuesWriteAsToChars) {
    // Among these are both zeros, the smallest subnormal, the smallest normal and the largest
    // double. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value tested is
    // 9007199254740992.
    const double doubles[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 2.5, 1e-5, 1e-4, 9.999e14, 1e15, 123456.789,
                              1e21, 1e23, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                              0.30000000000000004, 9007199254740993.0, 8.589973e9, 1.0 / 3};
    for (double d : doubles) {
        SCOPED_TRACE(d);
        ExpectSameText(d);
    }
    const float floats[] = {0.0f, -0.0f, 1.0f, 0.1f, 16.666666f, 59.94f, 123456792.0f, 3.4028235e38f,
                            1.4e-45f, 1.17549435e-38f, 1e-5f, 7.0e22f, 16777217.0f};
    for (float f : floats) {
        SCOPED_TRACE(f);
        ExpectSameText(f);
    }
}

// Random bit patterns reach every exponent, and powers of two (where the shortest text is
// not the nearest of its length) often enough to matter.
TEST(FloatText, RandomValuesWriteAsToChars) {
    // The seed is fixed and the standard fixes this generator's sequence, so a failing value comes
    // back on the next run.
    std::mt19937_64 rng(20261224);
    for (int i = 0; i < 20000; ++i) {
        double d = std::bit_cast<double>(rng());
        float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (i % 4 == 0) {
            // The exponents run from -1000 to 999 here and from -125 to 124 for the float, all
            // inside the normal range, so ldexp gives exact powers of two.
            d = std::ldexp(1.0, static_cast<int>(rng() % 2000) - 1000);
            f = std::ldexp(1.0f, static_cast<int>(rng() % 250) - 125);
        }
        // A random pattern can be an infinity or a NaN, which is passed over.
        if (std::isfinite(d)) {
            ASSERT_EQ(Ours(d, true), Std(d, std::chars_format::scientific)) << d;
            ASSERT_EQ(OursShortest(d), Std(d)) << d;
            if (std::abs(d) < 1e15) {
                ASSERT_EQ(Ours(d, false), Std(d, std::chars_format::fixed)) << d;
            }
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(Ours(f, true), Std(f, std::chars_format::scientific)) << f;
            ASSERT_EQ(OursShortest(f), Std(f)) << f;
            ASSERT_EQ(Ours(f, false), Std(f, std::chars_format::fixed)) << f;
            ASSERT_EQ(Ours(f, 3), Std(f, 3)) << f;
        }
    }
}

TEST(FloatText, ShortBufferIsRefused) {
    char buf[4];
    // "1.5e+00" needs seven characters, "12345" five and "1.000" five, so none fits in four.
    // "1.00" fills the buffer exactly, which shows that no room is kept for a terminating zero.
    EXPECT_EQ(eng::ScientificText(buf, buf + sizeof buf, 1.5).ec, std::errc::value_too_large);
    EXPECT_EQ(eng::FixedText(buf, buf + sizeof buf, 12345.0f).ec, std::errc::value_too_large);
    EXPECT_EQ(eng::FixedText(buf, buf + sizeof buf, 1.0, 3).ec, std::errc::value_too_large);
    auto fits = eng::FixedText(buf, buf + sizeof buf, 1.0, 2);
    EXPECT_EQ(fits.ec, std::errc());
    EXPECT_EQ(std::string_view(buf, fits.ptr), "1.00");
}

template <class T>
void ExpectSameParse(std::string_view text) {
    // Both start from -7 so that a parse which fails can be compared too: if from_chars leaves the
    // value alone, ParseFloat must leave it alone as well.
    T expected = -7, got = -7;
    auto e = std::from_chars(text.data(), text.data() + text.size(), expected);
    auto g = eng::ParseFloat(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(g.ec, e.ec);
    EXPECT_EQ(g.ptr - text.data(), e.ptr - text.data());
    // A NaN is unequal to itself, so it needs its own check. Below, signbit tells -0 from 0, which
    // compare equal.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got));
    } else {
        EXPECT_EQ(got, expected);
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << got;
    }
}

// Reading: where the number ends, the value, and the errors, as from_chars reports them.
TEST(FloatText, ParseMatchesFromChars) {
    // Some of these stop early: "1e+" ends after the 1, and "0x1p3" reads as 0 and ends at the x.
    // "+1" and " 1" are errors, since from_chars takes neither a plus sign nor leading space.
    // "3.4028236e38" is just too large for a float but fine as a double, which is why each text is
    // parsed as both.
    const char* texts[] = {"0",     "1.5",  "-2.25", "0.016666", ".5",    "5.",      "1e3",   "1e",   "1e+",
                           "2.5E-3", "+1",  " 1",    "",         "-",     "abc",     "inf",   "-INF", "infinity",
                           "nan",   "nan(x1)", "nanx", "1e400",  "1e-400", "12abc",  "0x1p3", "1..2", "3.4028236e38",
                           "007",   "1e-45", "-0"};
    for (std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        ExpectSameParse<float>(text);
        ExpectSameParse<double>(text);
    }
}

}  // namespace
