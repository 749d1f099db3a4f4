// MyUtils: number and text formatting, reflection and hashing.
#include "Scripts/Tool/MyUtils.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <limits>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/fields/TypeRegistry.h"
#include "support/EngineTest.h"

using eng::LogCapture;
using eng::LogLevel;

namespace {

// ---- numbers and text -----------------------------------------------------------------------------

TEST(MyUtilsFormatNumber, SpecTable) {
    // Each row pairs an input with its exact text. Values below 1000, negatives included, are
    // printed in full, so shortening applies to positive numbers only.
    struct Case {
        int64_t input;
        const char* text;
    };
    // Shortened values show at most three significant digits and are cut, not rounded: 1099 gives
    // "1.09K" and 999999 gives "999K". Decimals disappear when the remainder is zero, but a small
    // non-zero remainder keeps them: 1000 is "1K" while 1005 is "1.00K". Two whole digits leave
    // room for one decimal, and three leave none. After K, M and B the suffixes go on with a, b
    // and c, which reaches the largest int64_t.
    const Case cases[] = {
        {-1234567, "-1234567"},
        {0, "0"},
        {42, "42"},
        {999, "999"},
        {1000, "1K"},
        {1005, "1.00K"},
        {1050, "1.05K"},
        {1099, "1.09K"},
        {1234, "1.23K"},
        {1500, "1.50K"},
        {9999, "9.99K"},
        {10000, "10K"},
        {10050, "10.0K"},
        {12345, "12.3K"},
        {99999, "99.9K"},
        {100000, "100K"},
        {123456, "123K"},
        {999999, "999K"},
        {1000000, "1M"},
        {1234567, "1.23M"},
        {12345678, "12.3M"},
        {123456789, "123M"},
        {2147483647, "2.14B"},
        {1000000000000LL, "1a"},
        {1000000000000000LL, "1b"},
        {1000000000000000000LL, "1c"},
        {std::numeric_limits<int64_t>::max(), "9.22c"},
    };
    // The input is streamed into the message because the failing row can't be told from the loop
    // line alone.
    for (const Case& c : cases) EXPECT_EQ(MyUtils::FormatNumber(c.input), c.text) << c.input;
}

// The number is divided by 1000 step by step, and only the remainder of the final step decides
// whether decimals are shown.
TEST(MyUtilsFormatNumber, OnlyTheLastRemainderCounts) {
    // 1,000,500 -> q = 1, r = 0: the lower digits were dropped by the earlier division.
    EXPECT_EQ(MyUtils::FormatNumber(1000500), "1M");
    // Here the first division gives 1001 and the second gives q = 1, r = 1. That non-zero
    // remainder brings out the decimals, although they read as 00.
    EXPECT_EQ(MyUtils::FormatNumber(1001000), "1.00M");
    // The smallest int64_t has no positive counterpart, so a version that negated its input first
    // would overflow here. The value has to come out as plain digits.
    EXPECT_EQ(MyUtils::FormatNumber(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

using MyUtilsTwoDigit = EngineTest;
using MyUtilsPowers = EngineTest;

// The value is reduced to its last two decimal digits and moved up by index pairs of digits, which
// multiplies it by 100 to the power of index.
TEST_F(MyUtilsTwoDigit, AddTwoDigitNumberTable) {
    // The three fields are the two arguments and the expected product.
    struct Case {
        int32_t value, index, result;
    };
    // 1234 at index 2 keeps 34 and gives 34 * 10000 = 340000. The remainder keeps the sign, so
    // -123 at index 1 gives -23 * 100 = -2300. A negative index acts like 0. The row 99 at index 3
    // is the largest result in range, 99000000.
    const Case cases[] = {
        {1234, 2, 340000}, {7, 0, 7},      {7, -1, 7},          {-123, 0, -23},
        {-123, 1, -2300},  {99, 3, 99000000}, {12345, 1, 4500}, {0, 3, 0},
    };
    // The capture has to exist before the calls, since the check after the loop relies on it
    // having seen whatever they log.
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(MyUtils::AddTwoDigitNumber(c.value, c.index), c.result) << c.value << " @ " << c.index;
    // Negative values and negative indexes are ordinary input here, so neither may leave a log
    // entry.
    EXPECT_TRUE(log.Entries().empty());
}

// At index 4 the factor would be 100000000, and 99 times that no longer fits in int32_t. The index
// alone decides the refusal, so even the small value 7 gives 0.
TEST_F(MyUtilsTwoDigit, IndexAboveThreeLogsAndGivesZero) {
    LogCapture log;
    EXPECT_EQ(MyUtils::AddTwoDigitNumber(7, 4), 0);
    EXPECT_EQ(MyUtils::AddTwoDigitNumber(7, 12), 0);
    // The total is checked before the texts, so an extra entry of another level or wording would
    // fail the test as well.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error, "AddDigitNumber OverFlow: index4need<4"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "AddDigitNumber OverFlow: index12need<4"), 1);
}

// The number is taken apart in base 100 with the lowest pair first, so a group's position in the
// list is the index AddTwoDigitNumber expects.
TEST_F(MyUtilsTwoDigit, SplitNumberIntoTwoDigitListTable) {
    struct Case {
        int32_t number;
        std::vector<int32_t> groups;
    };
    // 100 gives {0, 1}: the low pair is stored even when it is zero, or the 1 would land at the
    // wrong index. Splitting stops once nothing is left, so 0 yields an empty list, and negative
    // numbers yield one too. The largest int32_t needs five groups.
    const Case cases[] = {
        {123456, {56, 34, 12}}, {100, {0, 1}}, {7, {7}}, {0, {}}, {-5, {}},
        {2147483647, {47, 36, 48, 47, 21}},
    };
    for (const Case& c : cases) EXPECT_EQ(MyUtils::SplitNumberIntoTwoDigitList(c.number), c.groups) << c.number;
}

// The round trip holds for 1 to 99999999, which is at most four groups and so indexes 0 to 3. A
// ninth digit would need index 4, for which AddTwoDigitNumber returns 0.
TEST_F(MyUtilsTwoDigit, SplitThenAddGivesTheNumberBack) {
    for (int32_t number : {1, 9, 10, 99, 100, 101, 123456, 9999999, 10000000, 99999999}) {
        const std::vector<int32_t> groups = MyUtils::SplitNumberIntoTwoDigitList(number);
        int32_t sum = 0;
        // The list position serves as the index. For 123456 the sum is 56 + 3400 + 120000.
        for (size_t i = 0; i < groups.size(); ++i) sum += MyUtils::AddTwoDigitNumber(groups[i], static_cast<int32_t>(i));
        EXPECT_EQ(sum, number);
    }
}

// Powers 0 to 6 are the ones whose result fits in int64_t, as 1000 to the seventh is 10^21.
// Negative powers give 1 instead of a fraction.
TEST_F(MyUtilsPowers, Power1000Table) {
    LogCapture log;
    const int64_t expected[] = {1, 1000, 1000000, 1000000000, 1000000000000, 1000000000000000, 1000000000000000000};
    for (int32_t p = 0; p <= 6; ++p) EXPECT_EQ(MyUtils::Power1000(p), expected[p]) << p;
    EXPECT_EQ(MyUtils::Power1000(6), 1000000000000000000LL);
    EXPECT_EQ(MyUtils::Power1000(-1), 1);
    // The smallest int32_t shows that a negative power is handled without being negated or counted
    // down.
    EXPECT_EQ(MyUtils::Power1000(std::numeric_limits<int32_t>::min()), 1);
    // This has to come before the overflow call, because the same capture goes on collecting and
    // the later checks expect exactly one entry.
    EXPECT_TRUE(log.Entries().empty());

    // Overflow is reported by the return value 0 together with an error entry, not by an
    // exception. No valid power gives 0, so callers can tell the two apart.
    EXPECT_EQ(MyUtils::Power1000(7), 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text, "Power1000 OverFlow: power7need<=6");
}

// The pattern is that of Power1000, with int32_t results and a highest power of 8.
TEST_F(MyUtilsPowers, Power10Table) {
    LogCapture log;
    const int32_t expected[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    for (int32_t p = 0; p <= 8; ++p) EXPECT_EQ(MyUtils::Power10(p), expected[p]) << p;
    EXPECT_EQ(MyUtils::Power10(8), 100000000);
    EXPECT_EQ(MyUtils::Power10(-3), 1);
    EXPECT_TRUE(log.Entries().empty());

    // 9 is the first refused power. It gives 0 and one error entry that names the power and the
    // limit.
    EXPECT_EQ(MyUtils::Power10(9), 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text, "Power10 OverFlow: power9need<=8");
}

TEST(MyUtilsRichText, NumberStrings) {
    struct Case {
        std::string actual, expected;
    };
    // This text replaces the whole "from, arrow, to" string once the cap is reached.
    const std::string tip = "MAX";
    // TextNumberACompareB colors only the first number: green when it is at least the second, red
    // when below. TextNumberA2B compares its first number with the cap, so 9 to 10 with cap 10
    // still shows the step, while 10 to 11 shows the tip. A cap of 0 or less means no cap. The
    // text overload takes no cap and keeps the arrow and tags even around empty strings.
    const Case cases[] = {
        {MyUtils::TextNumber2Amount(5), "\u00D75"},
        {MyUtils::TextNumber2Amount(-3), "\u00D7-3"},
        {MyUtils::TextNumberACompareB(4, 5), "<color=red>4</color>/5"},
        {MyUtils::TextNumberACompareB(5, 5), "<color=green>5</color>/5"},
        {MyUtils::TextNumberACompareB(6, 5), "<color=green>6</color>/5"},
        {MyUtils::TextNumberACompareB(-1, 0), "<color=red>-1</color>/0"},
        {MyUtils::TextNumberA2B(10, 11, 10, tip), "MAX"},
        {MyUtils::TextNumberA2B(12, 13, 10, tip), "MAX"},
        {MyUtils::TextNumberA2B(9, 10, 10, tip), "9 \u21D2 <color=green>10</color>"},
        {MyUtils::TextNumberA2B(10, 11, 0, tip), "10 \u21D2 <color=green>11</color>"},
        {MyUtils::TextNumberA2B(10, 11, -5, tip), "10 \u21D2 <color=green>11</color>"},
        {MyUtils::TextNumberA2B("Lv1", "Lv2"), "Lv1 \u21D2 <color=green>Lv2</color>"},
        {MyUtils::TextNumberA2B("", ""), " \u21D2 <color=green></color>"},
    };
    // No row label is needed, as a failure prints both strings and the expected one identifies the
    // case.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// The result is a bar of max characters: count filled ones first, then empty ones up to max.
TEST(MyUtilsRichText, TextRepeatCharTable) {
    // char32_t holds a whole code point, so one argument is one character however many UTF-8 bytes
    // it takes.
    const char32_t e = U'\u25A1', f = U'\u25A0';  // □ and ■, three UTF-8 bytes each
    struct Case {
        int32_t count, max;
        const char* expected;
    };
    // The count is limited to the range 0 to max, so 9 of 5 is a full bar and -4 of 2 an empty
    // one. With max at 0 or below, the bar is the empty string whatever the count.
    const Case cases[] = {
        {3, 5, "\u25A0\u25A0\u25A0\u25A1\u25A1"},
        {9, 5, "\u25A0\u25A0\u25A0\u25A0\u25A0"},
        {5, 5, "\u25A0\u25A0\u25A0\u25A0\u25A0"},
        {0, 3, "\u25A1\u25A1\u25A1"},
        {-4, 2, "\u25A1\u25A1"},
        {2, 0, ""},
        {2, -1, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MyUtils::TextRepeatChar(c.count, e, f, c.max), c.expected) << c.count << "/" << c.max;
    EXPECT_EQ(MyUtils::TextRepeatChar(1, U'-', U'#', 4), "#---");
    // U+1F600 lies beyond the 16-bit range and takes four UTF-8 bytes. It would be damaged if
    // characters were narrowed to 16 bits on the way.
    EXPECT_EQ(MyUtils::TextRepeatChar(2, U'.', U'\U0001F600', 3), "\U0001F600\U0001F600.");
}

// The result is n * (n + 1) / 2, the sum of 1 to n, worked out with 32-bit wrapping.
TEST(MyUtilsTriangular, GetMathAmount1Table) {
    struct Case {
        int32_t n, result;
    };
    // 46340 is the largest n whose product, 2147441940, still fits before halving. Beyond it the
    // product wraps first and is then halved, which is why the last two rows are off the true sum.
    // Negative n goes through the same formula: -4 * -3 / 2 = 6.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {4, 10}, {100, 5050}, {-1, 0}, {-4, 6},
                          {46340, 1073720970},
                          {65535, -32768} /* 65535 * 65536 wraps to -65536 */,
                          {65536, 32768} /* 65536 * 65537 wraps to 65536 */};
    for (const Case& c : cases) EXPECT_EQ(MyUtils::GetMathAmount1(c.n), c.result) << c.n;
}

// This is the inverse of GetMathAmount1. With items laid out in rows of 1, 2, 3 and so on, it
// gives the row that holds item n.
TEST(MyUtilsTriangular, GetMathAmount2Table) {
    // Items count from 1, hence the n - 1 below. Row k appears k times; the last entry, 6, is the
    // first item of a new row.
    const int32_t rows[] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6};
    for (int32_t n = 1; n <= 16; ++n) {
        EXPECT_EQ(MyUtils::GetMathAmount2(n), rows[n - 1]) << n;
        EXPECT_EQ(MyUtils::GetMathAmount2_long(n), rows[n - 1]) << n;
    }
    // There is no item 0 or below, so the answer is row 0.
    EXPECT_EQ(MyUtils::GetMathAmount2(0), 0);
    EXPECT_EQ(MyUtils::GetMathAmount2(-3), 0);
    EXPECT_EQ(MyUtils::GetMathAmount2(7), 4);
    EXPECT_EQ(MyUtils::GetMathAmount2(10), 4);
    EXPECT_EQ(MyUtils::GetMathAmount2(11), 5);
    EXPECT_EQ(MyUtils::GetMathAmount2_long(0), 0);
    EXPECT_EQ(MyUtils::GetMathAmount2_long(-3), 0);
}

// The defining property is checked directly: row k starts just after k * (k - 1) / 2 items and
// ends at k * (k + 1) / 2. Item 7 is in row 4, since 6 < 7 <= 10. A rounding slip would show at
// such row edges, and the range crosses more than 600 of them.
TEST(MyUtilsTriangular, GetMathAmount2IsTheRowOfTheItem) {
    for (int32_t n = 1; n <= 200000; ++n) {
        const int64_t k = MyUtils::GetMathAmount2(n);
        // ASSERT ends the test at the first wrong n, where EXPECT could print thousands of
        // failures.
        ASSERT_TRUE(k * (k - 1) / 2 < n && n <= k * (k + 1) / 2) << "n=" << n << " k=" << k;
        ASSERT_EQ(MyUtils::GetMathAmount2_long(n), k) << n;
    }
}

// The float form keeps the fraction of (1 + sqrt(8n - 7)) / 2. It is whole at the first item of a
// row, such as 1, 2 and 4, and lies between two rows elsewhere: 3 gives (1 + sqrt(17)) / 2, about
// 2.5616.
TEST(MyUtilsTriangular, GetMathAmount2Float) {
    EXPECT_EQ(MyUtils::GetMathAmount2_float(1), 1.0f);
    EXPECT_EQ(MyUtils::GetMathAmount2_float(2), 2.0f);
    EXPECT_EQ(MyUtils::GetMathAmount2_float(4), 3.0f);
    EXPECT_NEAR(MyUtils::GetMathAmount2_float(3), 2.5616f, 1e-4f);
    // The formula alone would give about 0.998 here, so this value shows that everything below 1
    // is cut to 0.
    EXPECT_EQ(MyUtils::GetMathAmount2_float(0.999f), 0.0f);
    EXPECT_EQ(MyUtils::GetMathAmount2_float(0), 0.0f);
    EXPECT_EQ(MyUtils::GetMathAmount2_float(-7), 0.0f);
}

TEST(MyUtilsMinMax, Table) {
    // The two extremes would break a comparison done by subtraction, because their difference
    // doesn't fit in int64_t.
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(MyUtils::Max(1, 2), 2);
    EXPECT_EQ(MyUtils::Max(2, 1), 2);
    EXPECT_EQ(MyUtils::Max(lo, hi), hi);
    EXPECT_EQ(MyUtils::Min(1, 2), 1);
    EXPECT_EQ(MyUtils::Min(-1, -2), -2);
    EXPECT_EQ(MyUtils::Min(lo, hi), lo);
    struct Case {
        int64_t value, min, max, result;
    };
    // Both bounds are inclusive. The rows with min above max fix the order of the tests: 5 in (10,
    // 0) is below min and becomes 10 without being compared with max, while 15 and 10 are not
    // below min and fall to 0.
    const Case cases[] = {
        {5, 0, 10, 5}, {-5, 0, 10, 0}, {15, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10},
        {5, 10, 0, 10}, {15, 10, 0, 0}, {10, 10, 0, 0}, {lo, lo, hi, lo}, {hi, 0, 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(MyUtils::Clamp(c.value, c.min, c.max), c.result) << c.value;
}

// BC has two bits set and Neg has the sign bit, to cover values that are not a single flag.
enum class TestFlags : int32_t { None = 0, A = 1, B = 2, C = 4, D = 8, E = 16, BC = 6, Neg = -8 };
// An unscoped enum with an unsigned 8-bit base: 128 would turn negative if it were read as a
// signed byte.
enum SmallFlags : uint8_t { kSmallNone = 0, kSmallTop = 128 };

TEST(MyUtilsFlags, GetFlagIndexTable) {
    struct Case {
        TestFlags flag;
        int32_t index;
    };
    // The index is the position of the highest set bit counted from 1, and 0 means no flag. BC is
    // 6, binary 110, so it gives 3. A negative value gives 1 instead of the position of its sign
    // bit.
    const Case cases[] = {{TestFlags::None, 0}, {TestFlags::A, 1}, {TestFlags::B, 2}, {TestFlags::C, 3},
                          {TestFlags::D, 4},    {TestFlags::E, 5}, {TestFlags::BC, 3}, {TestFlags::Neg, 1}};
    for (const Case& c : cases) EXPECT_EQ(MyUtils::GetFlagIndex(c.flag), c.index) << static_cast<int>(c.flag);
    EXPECT_EQ(MyUtils::GetFlagIndex(kSmallNone), 0);
    EXPECT_EQ(MyUtils::GetFlagIndex(kSmallTop), 8);
}

// The arguments are taken by reference, so the exchange is visible in the caller. The strings show
// that it works beyond plain numbers.
TEST(MyUtilsSwap, ExchangesTheCallersValues) {
    int a = 1, b = 2;
    MyUtils::Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    std::string s = "left", t = "right";
    MyUtils::Swap(s, t);
    EXPECT_EQ(s, "right");
    EXPECT_EQ(t, "left");
}

// ---- text helpers ---------------------------------------------------------------

TEST(MyUtilsText, ParseLastNounTable) {
    // The noun starts at the last ASCII capital and runs on through the letters after it.
    struct Case {
        const char* text;
        const char* noun;
    };
    // Without a capital the result is empty. Each capital starts afresh, so "MaxHP" gives "P". A
    // digit or underscore ends the word, which makes "hp_Value2x" give "Value". The literal with
    // \x9C is split in two because the following b and e are hex digits and would be read as part
    // of the escape.
    const Case cases[] = {
        {"EntityMgr", "Mgr"},
        {"PlayerAttackSkill", "Skill"},
        {"lowercase", ""},
        {"", ""},
        {"MaxHP", "P"},
        {"UIPanel", "Panel"},
        {"camelCaseWord", "Word"},
        {"hp_Value2x", "Value"},
        {"Skill_2", "Skill"},
        {"\xC3\x9C" "ber", ""},  // Ü is not an ASCII capital
        {"A", "A"},
    };
    for (const Case& c : cases) EXPECT_EQ(MyUtils::ParseLastNoun(c.text), c.noun) << c.text;
}

TEST(MyUtilsText, ExtractPlaceholdersTable) {
    struct Case {
        const char* input;
        std::vector<std::string> found;
    };
    // A placeholder is a pair of braces with at least one character between them and no brace
    // inside, and it is returned with its braces. That is why "{}" gives nothing and "{a{b}c}"
    // gives only the inner "{b}". A blank counts as content, and matches are listed in text order,
    // not by name.
    const Case cases[] = {
        {"Hello {name}, {count}", {"{name}", "{count}"}},
        {"{a} and {b}", {"{a}", "{b}"}},
        {"{}", {}},
        {"{a{b}c}", {"{b}"}},
        {"no placeholders", {}},
        {"", {}},
        {"{0}_{1}_Arrow", {"{0}", "{1}"}},
        {"{\xE6\x94\xBB}", {"{\xE6\x94\xBB}"}},  // {攻}
        {"{ }", {"{ }"}},
    };
    for (const Case& c : cases) EXPECT_EQ(MyUtils::ExtractPlaceholders(c.input), c.found) << c.input;
}

// ---- PBKDF2 -------------------------------------------------------------------------

std::string Hex(const std::vector<unsigned char>& bytes) {
    // Lowercase digits match the way the expected vectors are written below. PBKDF2Hash itself
    // returns uppercase, so its results are not compared through this helper.
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        // The high half of the byte goes first. The byte is unsigned, so the shift gives 0 to 15
        // and stays inside the digit table.
        s += digits[b >> 4];
        s += digits[b & 0xF];
    }
    return s;
}

// The published test vectors of RFC 6070 (PBKDF2 HMAC-SHA1), through the same OpenSSL call.
TEST(MyUtilsPbkdf2, OpenSslMatchesRfc6070) {
    // Password and salt are std::string so that they can carry zero bytes along with a length.
    struct Case {
        std::string password, salt;
        int iterations, length;
        const char* derived;
    };
    // The 25-byte case is longer than one 20-byte SHA-1 block, so it also covers joining blocks.
    // The last case gives its lengths, 9 and 5, by hand: a plain literal would end at the embedded
    // zero byte.
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out(static_cast<size_t>(c.length));
        // OpenSSL returns 1 on success. The check is an ASSERT because the buffer holds no derived
        // key worth comparing after a failure.
        ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(c.password.data(), static_cast<int>(c.password.size()),
                                         reinterpret_cast<const unsigned char*>(c.salt.data()),
                                         static_cast<int>(c.salt.size()), c.iterations, c.length, out.data()),
                  1);
        EXPECT_EQ(Hex(out), c.derived) << c.password << " / " << c.iterations;
    }
}

// RFC 6070's long vector (16,777,216 iterations, about five seconds) on its own, so a filter
// can leave it out while iterating.
TEST(MyUtilsPbkdf2, OpenSslMatchesRfc6070LongVector) {
    // 20 bytes is one SHA-1 digest, the same length as in the short vectors.
    unsigned char out[20];
    ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1("password", 8, reinterpret_cast<const unsigned char*>("salt"), 4, 16777216, 20, out),
              1);
    EXPECT_EQ(Hex(std::vector<unsigned char>(out, out + 20)), "eefe3d61cd4da4e4e9945b3d6ba2158c2634e984");
}

// Fixed results tie down the algorithm, iteration count, output length and letter case together. A
// change to any of them in PBKDF2Hash fails here, even if its output is still self-consistent.
TEST(MyUtilsPbkdf2, KnownValuesAtTenThousandIterations) {
    // Computed independently with Python's hashlib.pbkdf2_hmac("sha1", ..., 10000, 20).
    EXPECT_EQ(MyUtils::PBKDF2Hash("password", "saltsalt"), "6881888165A9DBACED3DFA5BFEE118C83D0ED3EC");
    // Non-ASCII text is hashed as its UTF-8 bytes: 6 for the password and 12 for the salt.
    EXPECT_EQ(MyUtils::PBKDF2Hash("\xE6\x94\xBB\xE5\x87\xBB", "\xE7\x9B\x90\xE7\x9B\x90\xE7\x9B\x90\xE7\x9B\x90"),
              "50EB2CD651D82B2B2C4992D84E072FBD2D252BBA");  // "攻击" salted with "盐盐盐盐"
}

TEST(MyUtilsPbkdf2, FormatAndDeterminism) {
    const std::string first = MyUtils::PBKDF2Hash("hero", "12345678");
    // regex_match has to cover the whole string, so this means exactly 40 uppercase hex digits,
    // two for each of the 20 bytes.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{40}"))) << first;
    EXPECT_EQ(MyUtils::PBKDF2Hash("hero", "12345678"), first);
    // Changing only the last salt character, or only the case of one password letter, must lead to
    // another hash.
    EXPECT_NE(MyUtils::PBKDF2Hash("hero", "12345679"), first);
    EXPECT_NE(MyUtils::PBKDF2Hash("Hero", "12345678"), first);
    // An empty password is accepted; the length rule applies to the salt alone.
    EXPECT_EQ(MyUtils::PBKDF2Hash("", "12345678").size(), 40u);
}

// The minimum is counted in bytes of the UTF-8 text, not in characters, and exactly 8 is enough.
TEST(MyUtilsPbkdf2, SaltOfFewerThanEightBytesIsRefused) {
    EXPECT_NO_THROW(MyUtils::PBKDF2Hash("x", "8 bytes!"));
    EXPECT_NO_THROW(MyUtils::PBKDF2Hash("x", "\xE7\x9B\x90\xE7\x9B\x90\xE7\x9B\x90"));  // 3 characters, 9 bytes
    for (std::string salt : {"1234567", "", "\xE7\x9B\x90\xE7\x9B\x90"}) {  // the last: 2 characters, 6 bytes
        try {
            MyUtils::PBKDF2Hash("x", salt);
            // Reached only when the call returned normally. ADD_FAILURE is not fatal, so the
            // remaining salts are still tried.
            ADD_FAILURE() << "no exception for a salt of " << salt.size() << " bytes";
        } catch (const std::invalid_argument& e) {
            // The message has to mention the salt, so that the caller learns which argument was
            // refused.
            EXPECT_NE(std::string(e.what()).find("salt"), std::string::npos) << e.what();
        }
    }
}

// ---- method lookup ------------------------------------------------------------------

// Test types registered with the engine's type registry; their own names keep them apart from
// the types of other tests.
struct LookupBase {
    // The log lives in the object, so a test sees which methods ran on that very target and in
    // what order.
    std::vector<std::string> calls;
    void OnBaseStart() { calls.push_back("OnBaseStart"); }
    void Other() { calls.push_back("Other"); }
};
// Methods of both levels write to the one inherited list, which makes their relative order
// visible.
struct LookupDerived : LookupBase {
    void OnStart() { calls.push_back("OnStart"); }
    // The call is recorded before the throw, which lets a test tell "ran and failed" from "never
    // ran".
    void OnFail() {
        calls.push_back("OnFail");
        throw std::runtime_error("OnFail failed");
    }
    void OnUpdate() { calls.push_back("OnUpdate"); }
};
// The three names share the prefix "Init" and are registered in this order, with a static method
// between InitB and InitC.
struct LookupOrdered {
    std::vector<std::string> calls;
    void InitA() { calls.push_back("InitA"); }
    void InitB() { calls.push_back("InitB"); }
    void InitC() { calls.push_back("InitC"); }
};
// Kept apart from the other types because its test adds methods while running, which would change
// the lists the other tests expect.
struct LookupLate {};

// InitStatic has no object to record into, so its calls are counted here. The count carries over
// between tests, and each test that reads it sets it to 0 first.
int staticCalls = 0;
std::vector<std::any> seenArgs;

// Registration happens in the initializer of a function-local static, so it runs once however many
// tests call this and in whatever order. Tests that use these types must call it before looking
// them up.
const eng::TypeInfo* RegisterLookupTypes() {
    static const eng::TypeInfo* derived = [] {
        using R = eng::TypeRegistry;
        R::Register<LookupBase>("LookupBase");
        R::AddMethod<LookupBase>("OnBaseStart", &LookupBase::OnBaseStart);
        // Some methods are registered with false as the last argument. The lookup tests expect
        // them in the results like the others.
        R::AddMethod<LookupBase>("Other", &LookupBase::Other, false);
        R::Register<LookupDerived>("LookupDerived");
        // This link is what lets a lookup on LookupDerived reach OnBaseStart and Other.
        R::SetBase<LookupDerived, LookupBase>();
        R::AddMethod<LookupDerived>("OnStart", &LookupDerived::OnStart);
        R::AddMethod<LookupDerived>("OnFail", &LookupDerived::OnFail, false);
        R::AddMethod<LookupDerived>("OnUpdate", &LookupDerived::OnUpdate);
        R::Register<LookupOrdered>("LookupOrdered");
        R::AddMethod<LookupOrdered>("InitA", &LookupOrdered::InitA);
        R::AddMethod<LookupOrdered>("InitB", &LookupOrdered::InitB, false);
        // The descriptor is built by hand with a callable that ignores the target pointer and
        // takes any arguments, unlike the methods registered through member pointers.
        R::AddMethod<LookupOrdered>(eng::MethodInfo{"InitStatic", true, true, [](void*, const eng::Args& args) -> std::any {
                                                        ++staticCalls;
                                                        seenArgs = args;
                                                        return {};
                                                    }});
        R::AddMethod<LookupOrdered>("InitC", &LookupOrdered::InitC);
        return R::Find<LookupDerived>();
    }();
    return derived;
}

// Descriptors are reduced to their names with the order kept, so a test can compare a lookup with
// a plain list.
std::vector<std::string> Names(const std::vector<const eng::MethodInfo*>& methods) {
    std::vector<std::string> names;
    for (const eng::MethodInfo* m : methods) names.push_back(m->name);
    return names;
}

// The type's own methods come first, in registration order, followed by those of the base.
TEST(MyUtilsMethods, SelectsByPrefixOwnMethodsFirst) {
    const eng::TypeInfo* type = RegisterLookupTypes();
    EXPECT_EQ(Names(MyUtils::GetMethodsByPrefix(type, "On")),
              (std::vector<std::string>{"OnStart", "OnFail", "OnUpdate", "OnBaseStart"}));
    // The empty prefix matches every name, so this is the full list of both levels.
    EXPECT_EQ(Names(MyUtils::GetMethodsByPrefix(type, "")),
              (std::vector<std::string>{"OnStart", "OnFail", "OnUpdate", "OnBaseStart", "Other"}));
    EXPECT_EQ(Names(MyUtils::GetMethodsByPrefix(type, "OnBase")), (std::vector<std::string>{"OnBaseStart"}));
    EXPECT_TRUE(MyUtils::GetMethodsByPrefix(type, "Nothing").empty());
    EXPECT_TRUE(MyUtils::GetMethodsByPrefix(type, "on").empty());  // case-sensitive
}

// Comparing addresses proves that the stored array itself is returned. References must also stay
// valid while further prefixes are added, since first is used again after that.
TEST(MyUtilsMethods, RepeatedCallReturnsTheSameArray) {
    const eng::TypeInfo* type = RegisterLookupTypes();
    const auto& first = MyUtils::GetMethodsByPrefix(type, "On");
    // The prefix is put together at run time, so it matches only if the cache compares text and
    // not pointers.
    const auto& again = MyUtils::GetMethodsByPrefix(type, std::string("O") + "n");
    EXPECT_EQ(&first, &again);
    const auto& other = MyUtils::GetMethodsByPrefix(type, "Oth");
    EXPECT_NE(&other, &first);
    EXPECT_EQ(&MyUtils::GetMethodsByPrefix(type, "Oth"), &other);
    // Same prefix on another type is another entry.
    const auto& base = MyUtils::GetMethodsByPrefix(eng::TypeRegistry::Find<LookupBase>(), "On");
    EXPECT_NE(&base, &first);
    EXPECT_EQ(Names(base), (std::vector<std::string>{"OnBaseStart"}));
    // An empty result is cached too.
    const auto& none = MyUtils::GetMethodsByPrefix(type, "Zzz");
    // An empty result has its own lasting entry, so a prefix without matches is remembered like
    // any other.
    EXPECT_EQ(&MyUtils::GetMethodsByPrefix(type, "Zzz"), &none);
}

// A cached entry is a snapshot: methods added to the type later do not appear under a prefix that
// was already looked up.
TEST(MyUtilsMethods, CacheKeepsItsEntryWhenTheTypeGainsMethods) {
    eng::TypeRegistry::Register<LookupLate>("LookupLate");
    eng::TypeRegistry::AddMethod<LookupLate>(eng::MethodInfo{"Late1", true, true, [](void*, const eng::Args&) -> std::any {
                                                                 return 1;
                                                             }});
    const eng::TypeInfo* type = eng::TypeRegistry::Find<LookupLate>();
    const auto& cached = MyUtils::GetMethodsByPrefix(type, "Late");
    ASSERT_EQ(cached.size(), 1u);
    // Growing the registry's list may move its descriptors; the cached ones must stay usable.
    for (int k = 2; k < 40; ++k)
        eng::TypeRegistry::AddMethod<LookupLate>(
            eng::MethodInfo{"Late" + std::to_string(k), true, true, [](void*, const eng::Args&) -> std::any { return 0; }});
    const auto& again = MyUtils::GetMethodsByPrefix(type, "Late");
    EXPECT_EQ(&again, &cached);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->name, "Late1");
    // Late1 returns 1 and the later methods return 0, so this proves that the cached descriptor
    // still calls the right function. A null target is fine because the callable ignores it.
    EXPECT_EQ(std::any_cast<int>(again[0]->invoke(nullptr, {})), 1);
    // A new prefix lists the methods as they are now.
    EXPECT_EQ(MyUtils::GetMethodsByPrefix(type, "Late3").size(), 11u);  // Late3, Late30..Late39
}

// A null type is reported by an exception and not by an empty list, which is the normal answer
// when no method matches the prefix.
TEST(MyUtilsMethods, NullTypeThrowsAndStoresNothing) {
    EXPECT_THROW(MyUtils::GetMethodsByPrefix(nullptr, "On"), std::invalid_argument);
    EXPECT_THROW(MyUtils::InvokeMany(nullptr, nullptr, "On", {}), std::invalid_argument);
}

TEST(MyUtilsMethods, InvokeManyRunsEachMatchInOrder) {
    RegisterLookupTypes();
    // Find comes after the registration call, whose return value is the descriptor of
    // LookupDerived and not the one needed here.
    const eng::TypeInfo* type = eng::TypeRegistry::Find<LookupOrdered>();
    LookupOrdered target;
    staticCalls = 0;
    MyUtils::InvokeMany(type, &target, "Init", {});
    EXPECT_EQ(target.calls, (std::vector<std::string>{"InitA", "InitB", "InitC"}));
    // The static method is run along with the instance methods, once per InvokeMany.
    EXPECT_EQ(staticCalls, 1);
    MyUtils::InvokeMany(type, &target, "Init", {});
    // The second run repeats all three instance calls, giving 3 + 3 = 6; a cached lookup does not
    // mean that methods run only once.
    EXPECT_EQ(target.calls.size(), 6u);
    EXPECT_EQ(staticCalls, 2);
}

TEST(MyUtilsMethods, InvokeManyStopsAtTheFirstFailure) {
    const eng::TypeInfo* type = RegisterLookupTypes();
    LookupDerived target;
    // The error raised inside the method reaches the caller as a std::runtime_error.
    EXPECT_THROW(MyUtils::InvokeMany(type, &target, "On", {}), std::runtime_error);
    // OnStart ran, OnFail ran and threw, OnUpdate and OnBaseStart did not run.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"OnStart", "OnFail"}));
}

TEST(MyUtilsMethods, InvokeManyPassesTheSameArgsAndStopsOnAMismatch) {
    RegisterLookupTypes();
    const eng::TypeInfo* type = eng::TypeRegistry::Find<LookupOrdered>();
    // InitStatic accepts anything; the others take no arguments.
    staticCalls = 0;
    // The full name used as prefix selects this one method, and since it ignores its target, null
    // can be passed.
    MyUtils::InvokeMany(type, nullptr, "InitStatic", {std::any(7), std::any(std::string("x"))});
    EXPECT_EQ(staticCalls, 1);
    // The size is an ASSERT because the next line indexes the list.
    ASSERT_EQ(seenArgs.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(seenArgs[0]), 7);

    LookupOrdered target;
    // One argument is passed to methods that take none. The mismatch is found when InitA is about
    // to run, and it surfaces as an exception.
    EXPECT_THROW(MyUtils::InvokeMany(type, &target, "Init", {std::any(1)}), std::invalid_argument);
    EXPECT_TRUE(target.calls.empty());  // InitA refused the argument; nothing after it ran
}

}  // namespace
