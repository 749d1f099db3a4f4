#pragma once
// MyUtils: the toolkit's static class of free-standing helpers.
//   number and text formatting (MyUtils.cpp),
//   reflection and hashing (MyUtils.cpp),
//   key and pointer queries (MyUtilsInput.cpp, see the section below).
// Text is UTF-8; "characters" are Unicode code points. Integers are 32-bit and
// 64-bit signed values; arithmetic that may overflow wraps (no undefined behaviour).
// Only the method lookup cache of GetMethodsByPrefix keeps state between calls.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Scripts/Tool/Format.h"
#include "engine/fields/TypeRegistry.h"

namespace eng {
enum class KeyCode : int;
}  // namespace eng

class MyUtils {
public:
    MyUtils() = delete;

    // ---- number and text formatting -------------------------------------------

    // Compact display text: truncated, at most three significant digits from 1000 up, with the
    // suffixes K, M, B, a, b, c (1234 -> "1.23K", 1005 -> "1.00K"); below 1000 plain decimal.
    static std::string FormatNumber(int64_t number);
    // (value mod 100, sign of value) * 100^index; index > 3 logs an error and gives 0.
    static int32_t AddTwoDigitNumber(int32_t value, int32_t index);
    // Two-digit groups from the lowest up (123456 -> 56, 34, 12); empty for number <= 0.
    static std::vector<int32_t> SplitNumberIntoTwoDigitList(int32_t number);
    // 1000^power (1 for power <= 0); power > 6 logs an error and gives 0.
    static int64_t Power1000(int32_t power);
    // 10^power (1 for power <= 0); power > 8 logs an error and gives 0.
    static int32_t Power10(int32_t power);

    // "×v".
    static std::string TextNumber2Amount(int32_t v);
    // "<color=red>a</color>/b" when a < b, else the same in green.
    static std::string TextNumberACompareB(int32_t a, int32_t b);
    // maxTip when max >= 1 and a >= max, else "a ⇒ <color=green>b</color>".
    static std::string TextNumberA2B(int32_t a, int32_t b, int32_t max, const std::string& maxTip);
    // "a ⇒ <color=green>b</color>".
    static std::string TextNumberA2B(std::string_view a, std::string_view b);
    // A gauge of exactly max code points (empty when max < 0): min(count, max) fill characters,
    // then empty characters. Characters that are not Unicode scalar values are written as U+FFFD.
    static std::string TextRepeatChar(int32_t count, char32_t emptyChar, char32_t fillChar, int32_t max);

    // n(n+1)/2 in wrapping 32-bit arithmetic.
    static int32_t GetMathAmount1(int32_t n);
    // The row k of the n-th item when row k holds k items (1, 2, 2, 3, 3, 3, ...); 0 for n <= 0.
    // Computed in float on purpose (the callers' data was made that way), so exact below n = 10,619,136; where 8n - 7 wraps
    // negative the result is that of the x86 conversion of NaN (INT32_MIN + 1).
    static int32_t GetMathAmount2(int32_t n);
    static int64_t GetMathAmount2_long(int64_t n);
    // The continuous form (sqrt(8n - 7) - 1) / 2 + 1; 0 for n < 1.
    static float GetMathAmount2_float(float n);

    static int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
    static int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
    // Lower bound tested first: with min > max, values below min give min, all others max.
    static int64_t Clamp(int64_t value, int64_t min, int64_t max) {
        return value < min ? min : value > max ? max : value;
    }

    // 1-based position of the highest set bit of the member's value taken as 32-bit
    // (0 -> 0, 1 -> 1, 6 -> 3, 16 -> 5); negative values give 1.
    template <class T>
        requires std::is_enum_v<T>
    static int32_t GetFlagIndex(T value) {
        auto v = static_cast<int32_t>(static_cast<std::underlying_type_t<T>>(value));
        if (v == 0) return 0;
        int32_t count = 1;
        while (v > 1) {
            ++count;
            v /= 2;
        }
        return count;
    }

    // Exchanges the caller's two values (the original's by-value Swap changed nothing visible).
    template <class T>
    static void Swap(T& a, T& b) {
        using std::swap;
        swap(a, b);
    }

    // Composite formatting: Format("{0}_{1}_Arrow", a, b). Rules in Scripts/Tool/Format.h.
    template <class... A>
    static std::string Format(std::string_view format, const A&... args) {
        return MyFormat::Format(format, args...);
    }

    // ---- reflection and hashing -----------------------------------------------

    // The last match of "([A-Z][a-z]*)" (ASCII letters only): "EntityMgr" -> "Mgr",
    // "UIPanel" -> "Panel", "MaxHP" -> "P"; empty when there is no capital.
    static std::string ParseLastNoun(std::string_view text);
    // Every match of "\{([^{}]+)\}", braces included, left to right ("{a{b}c}" -> "{b}").
    static std::vector<std::string> ExtractPlaceholders(std::string_view input);
    // PBKDF2 (RFC 2898) with HMAC-SHA1 over the UTF-8 bytes, 10,000 iterations, 20 bytes as
    // 40 upper-case hexadecimal digits. Throws std::invalid_argument for a salt of fewer than
    // 8 bytes.
    static std::string PBKDF2Hash(std::string_view text, std::string_view salt);

    // The type's methods (own, then bases') whose names start with methodPrefix (byte-wise),
    // in that order. Cached per (type identity, prefix) for the whole run: a repeated call
    // returns the very same vector without listing again. The descriptors are copies owned by
    // the cache, so they stay valid even if the type gains methods later (which the cached
    // entry does not show). `type` must come from eng::TypeRegistry; null throws
    // std::invalid_argument and stores nothing.
    static const std::vector<const eng::MethodInfo*>& GetMethodsByPrefix(const eng::TypeInfo* type,
                                                                        std::string_view methodPrefix);
    // Invokes every method of GetMethodsByPrefix in order on onObject (null for static methods)
    // with the same args, discarding the results. The first exception (the method's own, or
    // std::invalid_argument for arguments that do not fit) stops the loop and propagates.
    static void InvokeMany(const eng::TypeInfo* type, void* onObject, std::string_view methodPrefix,
                           const eng::Args& args);

    // ---- key and pointer queries ----------------------------------------------
    // Defined in MyUtilsInput.cpp; eng::KeyCode is only declared here, so this header stays
    // free of the input headers. A std::vector<eng::KeyCode> or an array converts to the span.

    // Whether any of the keys went up this frame (false for no keys).
    static bool AnyKeyUp(std::span<const eng::KeyCode> keys);
    // Whether any of the keys went down this frame (false for no keys).
    static bool AnyKeyDown(std::span<const eng::KeyCode> keys);
    // Whether any of the keys is held this frame (false for no keys).
    static bool AnyKeyPressed(std::span<const eng::KeyCode> keys);
    // Whether the mouse or any current touch is over a user-interface element, or an
    // immediate-mode control is active.
    static bool IsCursorOverUserInterface();
};
