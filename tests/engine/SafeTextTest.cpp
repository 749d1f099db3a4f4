// Outside text made fit for one line: valid UTF-8 kept, everything else escaped, long text cut.
#include <gtest/gtest.h>

#include "engine/text/SafeText.h"

using eng::IsValidUtf8;
using eng::OneLine;

TEST(SafeTextTest, Utf8IsCheckedStrictly) {
    struct Case {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xe9\x97\xad\xe4\xb8\x8a", true},   // 闭上
        {"\xf0\x9f\x98\x80", true},           // four bytes
        {"\xff", false},
        {"\x80", false},                      // a continuation byte alone
        {"\xc0\xaf", false},                  // overlong '/'
        {"\xed\xa0\x80", false},              // a surrogate
        {"\xf4\x90\x80\x80", false},          // above U+10FFFF
        {"\xe9\x97", false},                  // cut off
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(SafeTextTest, OneLineEscapesControlsAndBrokenBytes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"btnStart", "btnStart"},
        {"\xe6\x94\xbb\xe5\x87\xbb", "\xe6\x94\xbb\xe5\x87\xbb"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b" "2J", "\\u009b2J"},
        {"bad\xff\xfe" "end", "bad\\xff\\xfeend"},
        {"\xe9\x97", "\\xe9\\x97"},
    };
    for (const Case& c : cases) EXPECT_EQ(OneLine(c.in), c.out);
}

TEST(SafeTextTest, LongTextIsCutAtACharacter) {
    EXPECT_EQ(OneLine(std::string(50, 'a'), 10), std::string(10, 'a') + "...");
    // Three-byte characters: the cut never splits one.
    std::string wide;
    for (int i = 0; i < 10; ++i) wide += "\xe5\x87\xbb";
    const std::string cut = OneLine(wide, 10);
    EXPECT_EQ(cut, wide.substr(0, 12) + "...");
    EXPECT_TRUE(IsValidUtf8(cut));
    EXPECT_EQ(OneLine("short", 10), "short");
}
