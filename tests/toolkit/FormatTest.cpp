// MyFormat / MyUtils::Format: composite formatting "{0} and {1}".
#include "Scripts/Tool/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Scripts/Tool/MyUtils.h"

namespace {

// Checks composite formatting by comparing finished strings: placeholders, brace escapes, integer
// and floating-point formats, alignment and the errors for malformed input. Most tests fill a
// table of Case rows, formatting each actual text while the table is built, and then compare row
// by row. Kind and Named supply an enumeration and a class as arguments with text of their own.
enum class Kind { Hero, Monster };
std::string ToString(Kind k) { return k == Kind::Hero ? "Hero" : "Monster"; }

// The angle brackets show that the text came from ToString and not straight from the name field.
struct Named {
    std::string name;
    std::string ToString() const { return "<" + name + ">"; }
};

// Both strings are ready before the comparing loop starts, so a Format call that throws ends the
// test before any row is compared.
struct Case {
    std::string actual, expected;
};

TEST(Format, Basics) {
    const std::string name = "Frog";
    // Doubled braces stand for one literal brace and are read from the left: in "{{{0}}}" with 5,
    // "{{" gives "{", "{0}" gives 5 and "}}" gives "}", so the result is "{5}". A null C string
    // formats as empty text, and surplus arguments are ignored.
    const Case cases[] = {
        {MyUtils::Format("{0} and {1}", 1, 2), "1 and 2"},
        {MyUtils::Format("{0}_{1}_Arrow", Kind::Monster, 3), "Monster_3_Arrow"},
        {MyUtils::Format("{0}_{1}_Attack", std::string("Hero"), 0), "Hero_0_Attack"},
        {MyUtils::Format("plain text"), "plain text"},
        {MyUtils::Format(""), ""},
        {MyUtils::Format("{1}{0}{1}", "a", "b"), "bab"},
        {MyUtils::Format("{0}", name), "Frog"},
        {MyUtils::Format("{0}", std::string_view("view")), "view"},
        {MyUtils::Format("{0}", static_cast<const char*>(nullptr)), ""},
        {MyUtils::Format("{0}", u8"\u653B\u51FB"), "\xE6\x94\xBB\xE5\x87\xBB"},
        {MyUtils::Format("{0}", Named{"x"}), "<x>"},
        {MyUtils::Format("{0}{1}", true, false), "TrueFalse"},
        {MyUtils::Format("{0}{1}", 'c', U'\u00D7'), "c\xC3\x97"},
        {MyUtils::Format("{{0}} {{{0}}}", 5), "{0} {5}"},
        {MyUtils::Format("}}{{"), "}{"},
        {MyUtils::Format("{ 0 }", 5), "5"},
        {MyUtils::Format("unused {0}", 1, 2, 3), "unused 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, Integers) {
    // D pads the digits and leaves the sign out of the count, so -7 with D3 is "-007". Hexadecimal
    // shows the two's complement at the argument's own width: -1 gives eight digits as an int but
    // two as an int8_t. The case of the letter X sets the case of the digits.
    const Case cases[] = {
        {MyFormat::Format("{0}", -42), "-42"},
        {MyFormat::Format("{0}", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {MyFormat::Format("{0}", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {MyFormat::Format("{0}", static_cast<int8_t>(-5)), "-5"},  // a number, not a character
        {MyFormat::Format("{0}", static_cast<uint8_t>(200)), "200"},
        {MyFormat::Format("{0:D3}", 7), "007"},
        {MyFormat::Format("{0:D3}", -7), "-007"},
        {MyFormat::Format("{0:D}", 1234), "1234"},
        {MyFormat::Format("{0:X}", 255), "FF"},
        {MyFormat::Format("{0:x4}", 255), "00ff"},
        {MyFormat::Format("{0:X}", -1), "FFFFFFFF"},
        {MyFormat::Format("{0:X2}", static_cast<int8_t>(-1)), "FF"},
        {MyFormat::Format("{0:X}", int64_t{-2}), "FFFFFFFFFFFFFFFE"},
        {MyFormat::Format("{0:F2}", 5), "5.00"},
        {MyFormat::Format("{0:F0}", -5), "-5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, Floats) {
    // Without a format the shortest text is expected, so 0.1f is "0.1" and not its longer double
    // expansion. Plain notation holds up to 1e14 and down to 0.0001; 1e15 and 0.00001 switch to an
    // exponent of at least two digits. F alone means two decimals.
    const Case cases[] = {
        {MyFormat::Format("{0}", 0.1f), "0.1"},
        {MyFormat::Format("{0}", 0.1), "0.1"},
        {MyFormat::Format("{0}", 1.0f), "1"},
        {MyFormat::Format("{0}", -2.5), "-2.5"},
        {MyFormat::Format("{0}", 0.8f), "0.8"},
        {MyFormat::Format("{0}", 123456.0), "123456"},
        {MyFormat::Format("{0}", 1e14), "100000000000000"},
        {MyFormat::Format("{0}", 1e15), "1E+15"},
        {MyFormat::Format("{0}", 1.5e20f), "1.5E+20"},
        {MyFormat::Format("{0}", 0.0001), "0.0001"},
        {MyFormat::Format("{0}", 0.00001), "1E-05"},
        {MyFormat::Format("{0}", 0.000123f), "0.000123"},
        {MyFormat::Format("{0}", -1.25e-7), "-1.25E-07"},
        {MyFormat::Format("{0}", 0.0), "0"},
        {MyFormat::Format("{0}", std::numeric_limits<double>::infinity()), "Infinity"},
        {MyFormat::Format("{0}", std::numeric_limits<float>::quiet_NaN()), "NaN"},
        {MyFormat::Format("{0:F2}", 3.14159), "3.14"},
        {MyFormat::Format("{0:F}", 2.0f), "2.00"},
        {MyFormat::Format("{0:F1}", 0.25f), "0.2"},  // exact binary value, ties to even
        {MyFormat::Format("{0:F0}", 2.5), "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, Alignment) {
    // A positive width aligns right, a negative one left. The width is a minimum, so 12345 is not
    // cut to 2. The format applies before the padding: 7 with D3 becomes "007", then gains one
    // space to reach 4.
    const Case cases[] = {
        {MyFormat::Format("[{0,5}]", 42), "[   42]"},
        {MyFormat::Format("[{0,-5}]", 42), "[42   ]"},
        {MyFormat::Format("[{0,2}]", 12345), "[12345]"},
        {MyFormat::Format("[{0,4:D3}]", 7), "[ 007]"},
        {MyFormat::Format("[{0,3}]", "\xE6\x94\xBB"), "[  \xE6\x94\xBB]"},  // width counts characters
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, MalformedFormatsThrow) {
    // Just one argument is passed, so "{1}" is out of range. The other rows cover unclosed and
    // stray braces, bad indexes, unknown or overlong formats, and a width that is not a number or
    // is too large.
    const char* bad[] = {"{1}", "{0", "{", "}", "a}b", "{x}", "{-1}", "{}", "{0:Q}", "{0,x}", "{0:D3x}", "{0,1000001}"};
    for (const char* format : bad) EXPECT_THROW(MyFormat::Format(format, 1), std::invalid_argument) << format;
    // Whether a format is valid depends on the argument too: X works for integers but not for a
    // double.
    EXPECT_THROW(MyFormat::Format("{0:X}", 1.5), std::invalid_argument);
    EXPECT_THROW(MyFormat::Format("{0}"), std::invalid_argument);
}

TEST(Format, ToText) {
    EXPECT_EQ(MyFormat::ToText(12), "12");
    // A character beyond U+FFFF must come out as four UTF-8 bytes.
    EXPECT_EQ(MyFormat::ToText(U'\U0001F600'), "\xF0\x9F\x98\x80");
    // 0xD800 is a surrogate, so the replacement character U+FFFD is written in its place.
    EXPECT_EQ(MyFormat::ToText(static_cast<char32_t>(0xD800)), "\xEF\xBF\xBD");  // not a scalar value
}

}  // namespace
