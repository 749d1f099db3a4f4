// MyExtensions: collection, colour and event extensions.
#include "Scripts/Tool/MyExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiEvent.h"

namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

// ---- Colour and vector arithmetic -------------------------------------------------------------

TEST(MyExtensionsColour, SetGrayTable) {
    struct Case {
        Color in, out;
    };
    // Each pure channel shows its own weight: red gives 0.299, green 0.587 and blue 0.114. The
    // weights add up to 1, so white stays white. Alpha takes no part in the sum and comes back as
    // it went in, as the rows with 0.5 and 0 show.
    const Case cases[] = {
        {Color(1, 1, 1, 1), Color(1, 1, 1, 1)},
        {Color(1, 0, 0, 0.5f), Color(0.299f, 0.299f, 0.299f, 0.5f)},
        {Color(0, 1, 0, 1), Color(0.587f, 0.587f, 0.587f, 1)},
        {Color(0, 0, 1, 0), Color(0.114f, 0.114f, 0.114f, 0)},
        {Color(0, 0, 0, 1), Color(0, 0, 0, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(MyExtensions::SetGray(c.in), c.out) << c.in.r << c.in.g << c.in.b;
    // Floating-point addition is not associative, so the expected value fixes the grouping: red
    // plus green first, then blue. Here that is 0.0598 + 0.2348 + 0.0684 = 0.363.
    const float g = (0.2f * 0.299f + 0.4f * 0.587f) + 0.6f * 0.114f;
    EXPECT_EQ(MyExtensions::SetGray(Color(0.2f, 0.4f, 0.6f, 0.7f)), Color(g, g, g, 0.7f));
}

TEST(MyExtensionsVector, AddYAndCrossProduct) {
    // The amount is added to y and does not replace it: 2 + 0.5 = 2.5, with x and z left as they
    // were. A negative amount moves down, so 2 and -2 give 0 below.
    EXPECT_EQ(MyExtensions::AddY(Vec3(1, 2, 3), 0.5f), Vec3(1, 2.5f, 3));
    EXPECT_EQ(MyExtensions::AddY(Vec3(1, 2, 3), -2), Vec3(1, 0, 3));
    struct Case {
        Vec2 v1, v2;
        float cross;
    };
    // The result is the scalar v1.x * v2.y - v1.y * v2.x, for example 3 * 6 - 4 * 5 = -2 and -1 *
    // 1 - 2 * 3 = -7. Swapping the operands flips the sign, as the first two rows show, so
    // argument order matters. Parallel vectors and a zero vector give 0.
    const Case cases[] = {
        {{1, 0}, {0, 1}, 1},   {{0, 1}, {1, 0}, -1}, {{2, 0}, {4, 0}, 0},
        {{3, 4}, {5, 6}, -2}, {{2, 3}, {0, 0}, 0},  {{-1, 2}, {3, 1}, -7},
    };
    for (const Case& c : cases) EXPECT_EQ(MyExtensions::CrossProduct(c.v1, c.v2), c.cross);
}

// ---- Rich-text colour tags --------------------------------------------------------------------

TEST(MyExtensionsColour, SetColorDigitsTable) {
    struct Case {
        Color color;
        const char* digits;
    };
    // The digits are two upper-case hex digits for each of red, green, blue and alpha, in that
    // order. A channel is clamped to 0..1, scaled by 255 and rounded. The last row divides known
    // bytes by 255 and expects the same bytes back, so the rounding has to absorb the float error
    // of that round trip; cutting off the fraction could lose one.
    const Case cases[] = {
        {Color::Red(), "FF0000FF"},
        {Color::Black(), "000000FF"},
        {Color::White(), "FFFFFFFF"},
        {Color::Clear(), "00000000"},
        {Color(0.5f, 0.5f, 0.5f, 0.5f), "80808080"},             // 127.5 -> 128
        {Color((2 + 0.5f) / 255, (1 + 0.5f) / 255, 0, 1), "020200FF"},  // 2.5 -> 2 and 1.5 -> 2: half to even
        {Color(2, -1, 1.5f, -0.001f), "FF00FF00"},               // clamped
        {Color(std::nanf(""), 0.25f, 0.75f, 1), "0040BFFF"},     // NaN -> 0; 63.75 -> 64; 191.25 -> 191
        {Color(0x12 / 255.0f, 0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f), "12ABCDEF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyExtensions::SetColor("hit", c.color), std::string("<color=#") + c.digits + ">hit</color>");
}

TEST(MyExtensionsColour, SetColorWithText) {
    // When the colour is given as text it goes into the tag as it stands: six digits stay six, and
    // no alpha is added.
    EXPECT_EQ(MyExtensions::SetColor("x", "FF8800"), "<color=#FF8800>x</color>");
    // The hit text is multi-byte UTF-8 here and must come through byte for byte.
    EXPECT_EQ(MyExtensions::SetColor("\xE6\x94\xBB\xE5\x87\xBB", std::string("00FF00FF")),
              "<color=#00FF00FF>\xE6\x94\xBB\xE5\x87\xBB</color>");
    // Empty input has no special case: both tags are still written around nothing.
    EXPECT_EQ(MyExtensions::SetColor("", ""), "<color=#></color>");
}

// ---- Text tests and conversion ----------------------------------------------------------------

TEST(MyExtensionsText, IsNullOrEmpty) {
    // A typed null pointer and the nullptr literal have different types and may pick different
    // overloads, so both forms are tried.
    const char* absent = nullptr;
    EXPECT_TRUE(MyExtensions::IsNullOrEmpty(absent));
    EXPECT_TRUE(MyExtensions::IsNullOrEmpty(nullptr));
    // An optional counts as empty when it holds nothing; one that holds text is judged by that
    // text, as the last check shows.
    EXPECT_TRUE(MyExtensions::IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(MyExtensions::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_TRUE(MyExtensions::IsNullOrEmpty(""));
    EXPECT_TRUE(MyExtensions::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(MyExtensions::IsNullOrEmpty("a"));
    // A single space is content. Nothing is trimmed here, unlike in ToInt, where text of spaces
    // alone counts as having no number.
    EXPECT_FALSE(MyExtensions::IsNullOrEmpty(std::string(" ")));
    EXPECT_FALSE(MyExtensions::IsNullOrEmpty(std::optional<std::string>("x")));
}

TEST(MyExtensionsText, ToIntTable) {
    // The fallback differs from the result of every row that parses, so a failed parse cannot pass
    // for a good one.
    constexpr int32_t err = -999;
    struct Case {
        // The optional lets a row stand for absent text, which is separate from empty text; both
        // give the fallback.
        std::optional<std::string> text;
        int32_t result;
    };
    // Accepted text is optional outer whitespace, at most one sign and then decimal digits up to
    // the end. Leading zeros do not switch to octal, so 007 is 7. A space after the sign, a second
    // sign, a separator, a point or an exponent fails the whole text; no leading part is used, so
    // 4x2 does not become 4. The rows around 2147483647 and -2147483648 check that both limits
    // parse and that one step beyond gives the fallback, not a wrapped number.
    const Case cases[] = {
        {" 42 ", 42},
        {"42", 42},
        {"\t-7\r\n", -7},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", err},
        {"-2147483649", err},
        {"99999999999999999999", err},
        {"4x2", err},
        {"", err},
        {"   ", err},
        {"+", err},
        {"-", err},
        {"- 7", err},
        {"+-7", err},
        {"1 2", err},
        {"0x10", err},
        {"1e3", err},
        {"4.0", err},
        {"1,000", err},
        {std::nullopt, err},
    };
    for (const Case& c : cases) EXPECT_EQ(MyExtensions::ToInt(c.text, err), c.result) << c.text.value_or("<absent>");
    // Building a std::string from a null pointer is undefined, so the pointer has to be tested
    // before it is turned into text.
    EXPECT_EQ(MyExtensions::ToInt(static_cast<const char*>(nullptr), err), err);
    EXPECT_EQ(MyExtensions::ToInt(" 42 ", err), 42);
}

TEST(MyExtensionsText, ToLongTable) {
    // No row that parses has the value -1, so this fallback is unambiguous within the table.
    constexpr int64_t err = -1;
    struct Case {
        std::optional<std::string> text;
        int64_t result;
    };
    // 2147483648, which ToInt rejects, is an ordinary value here. 18446744073709551616 is 2 to the
    // power 64: a 64-bit accumulator without an overflow check would wrap to 0 and look like a
    // good parse, so the row needs the check to happen while the digits are read.
    const Case cases[] = {
        {" 42 ", 42},
        {"2147483648", 2147483648LL},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", err},
        {"-9223372036854775809", err},
        {"18446744073709551616", err},
        {"4x2", err},
        {"", err},
        {std::nullopt, err},
    };
    for (const Case& c : cases) EXPECT_EQ(MyExtensions::ToLong(c.text, err), c.result) << c.text.value_or("<absent>");
    EXPECT_EQ(MyExtensions::ToLong(static_cast<const char*>(nullptr), err), err);
}

TEST(MyExtensionsText, GetStableHashCodeTable) {
    struct Case {
        const char* text;
        int32_t hash;
    };
    // The hash starts at 23 and takes h * 31 + unit for each UTF-16 unit: "a" gives 23 * 31 + 97 =
    // 810, "ab" 810 * 31 + 98 = 25208, and "abc" 25208 * 31 + 99 = 781547. The UTF-8 input is
    // therefore decoded first, and a character outside the basic plane counts as two units. The
    // last literal is split in two because the hex escape would otherwise take the letter a as
    // another hex digit.
    const Case cases[] = {
        {"", 23},
        {"a", 810},
        {"abc", 781547},
        {"\xC3\xA9", 23 * 31 + 0xE9},                            // é, one UTF-16 unit
        {"\xE6\x94\xBB", 23 * 31 + 0x653B},                      // 攻
        {"\xF0\x9F\x98\x80", (23 * 31 + 0xD83D) * 31 + 0xDE00},  // U+1F600, a surrogate pair
        {"\xFF", 23 * 31 + 0xFFFD},                              // malformed byte
        {"\xE6\x94", 23 * 31 + 0xFFFD},                          // truncated sequence: one U+FFFD
        {"\xE6\x94" "a", (23 * 31 + 0xFFFD) * 31 + 'a'},
    };
    for (const Case& c : cases) EXPECT_EQ(MyExtensions::GetStableHashCode(c.text), c.hash) << c.text;
}

TEST(MyExtensionsText, GetStableHashCodeWraps) {
    const std::string text(100, 'z');
    // The reference value is built in unsigned arithmetic, which wraps modulo 2^32, whereas signed
    // overflow is undefined. The starting 23 times 31 to the sixth power is already about 20
    // billion, so a hundred characters wrap many times over. The cast to int32_t below keeps the
    // bits and changes only how they are read.
    uint32_t h = 23;
    for (char c : text) h = h * 31u + static_cast<unsigned char>(c);
    EXPECT_EQ(MyExtensions::GetStableHashCode(text), static_cast<int32_t>(h));
    // The second string is a separate object with equal contents, so the hash may depend on the
    // characters alone and not on where they are stored.
    EXPECT_EQ(MyExtensions::GetStableHashCode(text), MyExtensions::GetStableHashCode(std::string(100, 'z')));
}

TEST(MyExtensionsValue, IsDefault) {
    // The default of a type is its value-initialised form: 0 for numbers, and for Vec3 and Color
    // what their empty constructors give.
    EXPECT_TRUE(MyExtensions::IsDefault(0));
    EXPECT_FALSE(MyExtensions::IsDefault(1));
    EXPECT_TRUE(MyExtensions::IsDefault(0.0f));
    EXPECT_TRUE(MyExtensions::IsDefault(Vec3()));
    EXPECT_FALSE(MyExtensions::IsDefault(Vec3(0, 1, 0)));
    EXPECT_TRUE(MyExtensions::IsDefault(Color()));
    // Black is not the default Color although its red, green and blue are 0; its alpha is full, as
    // the digits 000000FF in the SetColor table show.
    EXPECT_FALSE(MyExtensions::IsDefault(Color::Black()));
}

// ---- Safe list access -------------------------------------------------------------------------

TEST(MyExtensionsList, SafeIndexAndTryGetValue) {
    const std::vector<int> list{10, 20, 30};
    struct Case {
        int32_t index;
        bool ok;
        int value;
    };
    // Valid indices run from 0 to size - 1, so for three elements index 3 is the first to fail. A
    // negative index must be caught before it is converted to an unsigned size, where -1 would
    // become a huge number.
    const Case cases[] = {{0, true, 10}, {2, true, 30}, {3, false, 0}, {-1, false, 0}, {100, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MyExtensions::SafeIndex(list, c.index), c.ok) << c.index;
        // The starting value -5 is in no row, so the check on value shows that a failed lookup
        // overwrites it with the element type's default, 0. A caller cannot preset its own
        // fallback in this variable.
        int value = -5;
        EXPECT_EQ(MyExtensions::TryGetValue(list, c.index, value), c.ok) << c.index;
        EXPECT_EQ(value, c.value) << c.index;
    }
    const std::vector<std::string> words{"a"};
    // The same holds for strings: index 1 is past the end, and "old" is replaced by an empty
    // string.
    std::string word = "old";
    EXPECT_FALSE(MyExtensions::TryGetValue(words, 1, word));
    EXPECT_EQ(word, "");
    EXPECT_FALSE(MyExtensions::SafeIndex(std::vector<int>{}, 0));
}

// ---- Lists that grow to an index --------------------------------------------------------------

TEST(MyExtensionsList, SetIndexTable) {
    struct Case {
        std::vector<int> before;
        int32_t index;
        int value;
        std::vector<int> after;
    };
    // Inside the list the element is replaced. Past the end the list first grows to index + 1
    // elements: {1, 2} with index 4 gets zeros at 2 and 3, then 9 at 4. An index equal to the size
    // is a plain append, and a negative index leaves the list alone.
    const Case cases[] = {
        {{}, 3, 9, {0, 0, 0, 9}},
        {{}, -1, 9, {}},
        {{1, 2, 3, 4, 5}, 2, 9, {1, 2, 9, 4, 5}},
        {{1, 2}, 2, 9, {1, 2, 9}},
        {{1, 2}, 4, 9, {1, 2, 0, 0, 9}},
        {{}, 0, 9, {9}},
    };
    // Each row is taken by value because SetIndex edits the list in place and the table is const.
    for (Case c : cases) {
        MyExtensions::SetIndex(c.before, c.index, c.value);
        EXPECT_EQ(c.before, c.after) << c.index;
    }
    std::vector<std::string> names;
    // The gap is filled with the element type's default, here an empty string, and the literal is
    // converted to the element type.
    MyExtensions::SetIndex(names, 1, "b");
    EXPECT_EQ(names, (std::vector<std::string>{"", "b"}));
    std::vector<float> speeds{1.5f};
    MyExtensions::SetIndex(speeds, 0, 2);  // an int literal for a list of float
    EXPECT_EQ(speeds, (std::vector<float>{2.0f}));
}

TEST(MyExtensionsList, AddIndexTable) {
    struct Case {
        std::vector<int32_t> before;
        int32_t index, value;
        std::vector<int32_t> after;
    };
    // Inside the list the amount is added: 2 + 5 = 7. Past the end there is nothing to add to, so
    // the list is padded with zeros and the amount becomes the new last element. A negative index
    // changes nothing.
    const Case cases[] = {
        {{1, 2}, 1, 5, {1, 7}},
        {{1, 2}, 4, 5, {1, 2, 0, 0, 5}},
        {{1, 2}, -1, 5, {1, 2}},
        {{}, 0, -3, {-3}},
        {{std::numeric_limits<int32_t>::max()}, 0, 1, {std::numeric_limits<int32_t>::min()}},  // wraps
    };
    for (Case c : cases) {
        MyExtensions::AddIndex(c.before, c.index, c.value);
        EXPECT_EQ(c.before, c.after) << c.index;
    }
}

// ---- Counters and lists in dictionaries -------------------------------------------------------

TEST(MyExtensionsDictionary, AddOrUpdateCounters) {
    std::unordered_map<std::string, int32_t> counts;
    MyExtensions::AddOrUpdate(counts, "gold", 3);
    MyExtensions::AddOrUpdate(counts, "gold", 3);
    EXPECT_EQ(counts.at("gold"), 6);
    // A missing key starts at the amount itself, even a negative one; there is no floor at 0.
    MyExtensions::AddOrUpdate(counts, "gem", -2);
    EXPECT_EQ(counts.at("gem"), -2);
    EXPECT_EQ(counts.size(), 2u);

    std::map<int, float> weights;
    MyExtensions::AddOrUpdate(weights, 1, 0.5f);
    MyExtensions::AddOrUpdate(weights, 1, 0.25f);
    // 0.5, 0.25 and 0.75 are exact in binary, so an exact comparison is sound here.
    EXPECT_EQ(weights.at(1), 0.75f);

    // Adding past the top wraps as in 32-bit two's complement: the maximum plus 1 is the minimum,
    // and plus 2 is the minimum plus 1.
    std::map<int, int32_t> wrap{{0, std::numeric_limits<int32_t>::max()}};
    MyExtensions::AddOrUpdate(wrap, 0, 2);
    EXPECT_EQ(wrap.at(0), std::numeric_limits<int32_t>::min() + 1);
}

TEST(MyExtensionsDictionary, AddOrUpdateMergesAnotherDictionary) {
    // The two dictionaries need not be of the same map type. Shared keys are summed, so b becomes
    // 2 + 10 = 12, and a key found only in the source is inserted with its value.
    std::unordered_map<std::string, int32_t> dict{{"a", 1}, {"b", 2}};
    const std::map<std::string, int32_t> other{{"b", 10}, {"c", 5}};
    MyExtensions::AddOrUpdate(dict, other);
    EXPECT_EQ(dict, (std::unordered_map<std::string, int32_t>{{"a", 1}, {"b", 12}, {"c", 5}}));
    EXPECT_EQ(other, (std::map<std::string, int32_t>{{"b", 10}, {"c", 5}}));  // unchanged

    std::map<int, float> f{{1, 1.0f}};
    MyExtensions::AddOrUpdate(f, std::map<int, float>{{1, 0.5f}, {2, 2.0f}});
    EXPECT_EQ(f, (std::map<int, float>{{1, 1.5f}, {2, 2.0f}}));

    // Merging a dictionary into itself doubles each value, 2 to 4 and 4 to 8. Every key is already
    // there, so nothing is inserted while the entries are walked.
    std::map<int, int32_t> self{{1, 2}, {3, 4}};
    MyExtensions::AddOrUpdate(self, self);
    EXPECT_EQ(self, (std::map<int, int32_t>{{1, 4}, {3, 8}}));
}

TEST(MyExtensionsDictionary, AddOrUpdateListStoresCopies) {
    std::map<std::string, std::vector<int>> lists;
    // A missing key gets a new list that holds this one value; the next call appends to it.
    MyExtensions::AddOrUpdateList(lists, "x", 1);
    MyExtensions::AddOrUpdateList(lists, "x", 2);
    EXPECT_EQ(lists.at("x"), (std::vector<int>{1, 2}));

    std::vector<int> mine{7, 8};
    MyExtensions::AddOrUpdateList(lists, "y", mine);
    mine.push_back(9);
    EXPECT_EQ(lists.at("y"), (std::vector<int>{7, 8}));  // a copy, not the caller's list
    // A list argument is appended whole, so the stored {7, 8} gains 7, 8, 9. Repeated values are
    // kept.
    MyExtensions::AddOrUpdateList(lists, "y", mine);
    EXPECT_EQ(lists.at("y"), (std::vector<int>{7, 8, 7, 8, 9}));
    // Appending an empty list to an existing key adds nothing and does not clear it.
    MyExtensions::AddOrUpdateList(lists, "x", std::vector<int>{});
    EXPECT_EQ(lists.at("x"), (std::vector<int>{1, 2}));

    // Source and target are the same vector here. Growing it can move its storage, so the append
    // must not keep reading through iterators taken earlier, nor loop up to a size that rises with
    // each element added.
    MyExtensions::AddOrUpdateList(lists, "x", lists.at("x"));  // a list appended to itself
    EXPECT_EQ(lists.at("x"), (std::vector<int>{1, 2, 1, 2}));

    std::unordered_map<int, std::vector<std::string>> names;
    // The literal counts as one string element, not as a list of characters.
    MyExtensions::AddOrUpdateList(names, 1, "hero");
    EXPECT_EQ(names.at(1), (std::vector<std::string>{"hero"}));
}

TEST(MyExtensionsDictionary, AddOrUpdateDic) {
    std::map<std::string, std::map<std::string, int32_t>> drops;
    std::map<std::string, int32_t> first{{"gold", 5}};
    MyExtensions::AddOrUpdateDic(drops, "frog", first);
    // The stored dictionary must not follow this later change. If it were shared, the merge below
    // would end at 101 and not at 5 + 1 = 6.
    first["gold"] = 100;
    EXPECT_EQ(drops.at("frog").at("gold"), 5);  // a copy
    MyExtensions::AddOrUpdateDic(drops, "frog", std::map<std::string, int32_t>{{"gold", 1}, {"gem", 2}});
    EXPECT_EQ(drops.at("frog"), (std::map<std::string, int32_t>{{"gem", 2}, {"gold", 6}}));

    std::unordered_map<int, std::unordered_map<int, float>> f;
    // A braced list has no type that a template could deduce, so the inner dictionary type has to
    // come from the outer map.
    MyExtensions::AddOrUpdateDic(f, 1, {{2, 0.5f}});
    MyExtensions::AddOrUpdateDic(f, 1, {{2, 0.5f}, {3, 1.0f}});
    EXPECT_EQ(f.at(1).at(2), 1.0f);
    EXPECT_EQ(f.at(1).at(3), 1.0f);
}

// ---- Duplicates -------------------------------------------------------------------------------

struct OnlyEquality {  // neither hashable nor ordered: compared one by one
    int v;
    bool operator==(const OnlyEquality&) const = default;
};
struct Ordered {  // ordered, not hashable
    int v;
    // A defaulted three-way comparison also declares a defaulted operator==, so this type can be
    // both ordered and tested for equality.
    auto operator<=>(const Ordered&) const = default;
};

TEST(MyExtensionsDuplicates, HasDuplicatesTable) {
    struct Case {
        std::vector<int> list;
        bool duplicates;
    };
    // Equal elements need not be neighbours: {1, 2, 1} counts. An empty list and a single element
    // never do.
    const Case cases[] = {
        {{}, false}, {{1}, false}, {{1, 2, 3}, false}, {{1, 1}, true}, {{1, 2, 1}, true}, {{3, 1, 3, 2, 1, 3}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(MyExtensions::HasDuplicates(c.list), c.duplicates);
    // The answer must not depend on what the element type offers, so types with equality only,
    // with ordering, and with a standard hash such as string are all tried.
    EXPECT_TRUE(MyExtensions::HasDuplicates(std::vector<OnlyEquality>{{1}, {2}, {2}}));
    EXPECT_FALSE(MyExtensions::HasDuplicates(std::vector<OnlyEquality>{{1}, {2}}));
    EXPECT_TRUE(MyExtensions::HasDuplicates(std::vector<Ordered>{{5}, {5}}));
    EXPECT_FALSE(MyExtensions::HasDuplicates(std::vector<Ordered>{{5}, {6}}));
    EXPECT_TRUE(MyExtensions::HasDuplicates(std::vector<std::string>{"a", "b", "a"}));
}

TEST(MyExtensionsDuplicates, FindDuplicatesTable) {
    const auto identity = [](int v) { return v; };
    struct Case {
        std::vector<int> list;
        std::vector<int> keys;
    };
    // Each repeated key is listed once, in the order of its first appearance. In {1, 2, 3, 2, 1}
    // the second 2 comes before the second 1, yet the result is {1, 2}; and 3 is listed once
    // although it occurs three times in the first row.
    const Case cases[] = {
        {{3, 1, 3, 2, 1, 3}, {3, 1}}, {{}, {}}, {{1, 2, 3}, {}}, {{2, 2}, {2}}, {{1, 2, 3, 2, 1}, {1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(MyExtensions::FindDuplicates(c.list, identity), c.keys);
}

TEST(MyExtensionsDuplicates, FindDuplicatesByKey) {
    const std::vector<std::string> words{"frog", "hero", "bat", "cat", "boss", "ox"};
    int calls = 0;
    // The lengths are 4, 4, 3, 3, 4, 2, so 4 and 3 repeat and 2 does not. The result holds keys,
    // not the words, and the counter shows that the key function is not called again when keys are
    // compared.
    const std::vector<size_t> lengths = MyExtensions::FindDuplicates(words, [&calls](const std::string& w) {
        ++calls;
        return w.size();
    });
    EXPECT_EQ(lengths, (std::vector<size_t>{4, 3}));
    EXPECT_EQ(calls, 6);  // once per element

    const auto firstLetter = MyExtensions::FindDuplicates(words, [](const std::string& w) { return std::string(1, w[0]); });
    EXPECT_EQ(firstLetter, (std::vector<std::string>{"b"}));
    // The keys come out as 1, 0, 1, 0. Their type has equality only, so finding repeated keys
    // cannot demand a hash or an ordering.
    const auto byValue =
        MyExtensions::FindDuplicates(std::vector<int>{1, 2, 3, 4}, [](int v) { return OnlyEquality{v % 2}; });
    EXPECT_EQ(byValue, (std::vector<OnlyEquality>{{1}, {0}}));
}

// ---- Event handler ----------------------------------------------------------------------------

TEST(MyExtensionsEvent, SetListenerReplacesCodeHandlersAndKeepsSceneHandlers) {
    eng::UiEvent click;
    std::vector<std::string> ran;
    // The event holds scene handlers and code handlers apart. SetListener clears the code
    // handlers, including one added through AddHandler, and leaves the scene ones in place.
    click.AddSceneHandler([&] { ran.push_back("scene"); });
    click.AddHandler([&] { ran.push_back("old code"); });

    MyExtensions::SetListener(click, [&] { ran.push_back("first"); });
    MyExtensions::SetListener(click, [&] { ran.push_back("second"); });
    EXPECT_EQ(click.SceneHandlerCount(), 1u);
    EXPECT_EQ(click.HandlerCount(), 1u);
    // Scene handlers run before code handlers, and of the code handlers only the last one set is
    // left.
    click.Invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"scene", "second"}));

    // The same handler installed twice runs once.
    ran.clear();
    const std::function<void()> same = [&] { ran.push_back("same"); };
    MyExtensions::SetListener(click, same);
    MyExtensions::SetListener(click, same);
    click.Invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"scene", "same"}));

    // An empty handler leaves no code handler.
    ran.clear();
    // Calling an empty std::function throws, so it must not be installed. The call still removes
    // the previous handler, which makes it a way to clear the code handler.
    MyExtensions::SetListener(click, std::function<void()>());
    EXPECT_EQ(click.HandlerCount(), 0u);
    click.Invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"scene"}));
}

// A handler that names the component it calls stops when that component is destroyed, even in
// a copy of the event (a cloned button), instead of calling into freed memory.
TEST(MyExtensionsEvent, AHandlerBoundToAComponentStopsWhenItIsDestroyed) {
    eng::HeadlessRunner runner;
    eng::SceneObject& o = runner.GetScene().CreateObject("owner");
    eng::Transform& owner = o.GetTransform();
    eng::UiEvent click;
    int ran = 0;
    // The last argument ties the handler to the life of that component. The body reads owner on
    // purpose: running it after the destruction would touch a dead object. The owner has no
    // children, so each run adds 1.
    MyExtensions::SetListener(click, [&ran, &owner] { ran += owner.ChildCount() == 0; }, &owner);
    // The copy is taken before the destruction, so it carries its own handler and has to notice
    // the loss of the owner by itself.
    const eng::UiEvent copy = click;
    click.Invoke();
    EXPECT_EQ(ran, 1);
    // The object is gone when this call returns, so the two Invoke calls that follow must skip the
    // handler and leave ran at 1.
    runner.GetScene().DestroyImmediate(o);
    click.Invoke();
    copy.Invoke();
    EXPECT_EQ(ran, 1) << "the handler ran for a destroyed owner";
    EXPECT_EQ(click.HandlerCount(), 1u) << "still installed: SetListener replaces it as before";
}

TEST(MyExtensionsEvent, SetListenerWithOneArgument) {
    eng::UiEventOf<int> changed;
    std::vector<std::string> ran;
    changed.AddSceneHandler([&](int v) { ran.push_back("scene " + std::to_string(v)); });
    MyExtensions::SetListener(changed, [&](int v) { ran.push_back("first " + std::to_string(v)); });
    // The one-argument form follows the same rule: the second call replaces the first, the scene
    // handler stays, and both remaining handlers receive the value 4.
    MyExtensions::SetListener(changed, [&](int v) { ran.push_back("second " + std::to_string(v)); });
    changed.Invoke(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"scene 4", "second 4"}));
    EXPECT_EQ(changed.HandlerCount(), 1u);

    eng::UiEventOf<std::string> named;
    std::string got;
    // The handler takes its argument by value, and the event passes on the std::string made from
    // the literal.
    MyExtensions::SetListener(named, [&](std::string s) { got = s; });
    named.Invoke("frog");
    EXPECT_EQ(got, "frog");
}

}  // namespace
