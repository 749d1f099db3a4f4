/*
 * Turns numbers into short display text, splits and scales them by groups of decimal digits, finds
 * rows in triangular layouts, and searches, hashes and calls by text. The triangular integer
 * helpers do their overflowing steps in unsigned types and come back from float through
 * TruncateLikeX86, so extreme input still has a defined result. Method lookups share one
 * process-wide cache: GetMethodsByPrefix fills it and InvokeMany walks the vector it hands out.
 */
#include "Scripts/Tool/MyUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <regex>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "Scripts/Tool/Pbkdf2Sha1.h"
#include "engine/core/Log.h"

namespace {

// The compact-number ladder: index i stands for 1000^i.
constexpr std::string_view kSuffixes[] = {"", "K", "M", "B", "a", "b", "c", "d", "e", "f", "g"};
constexpr int kLastSuffix = static_cast<int>(std::size(kSuffixes)) - 1;

constexpr std::string_view kMultiplySign = "\xC3\x97";  // U+00D7 ×
constexpr std::string_view kArrow = "\xE2\x87\x92";     // U+21D2 ⇒

int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Float to integer as x86's truncating conversion does it: NaN and values out of range give
// the lowest value, instead of C++'s undefined behaviour.
template <class I>
I TruncateLikeX86(float f) {
    constexpr float kLimit = -static_cast<float>(std::numeric_limits<I>::min());  // 2^31 or 2^63
    // The negated range also catches NaN, which fails both comparisons. In float, -kLimit - 1
    // rounds back to -kLimit, so the lowest value itself takes this path too, with the same result
    // as the cast.
    if (!(f > -kLimit - 1.0f && f < kLimit)) return std::numeric_limits<I>::min();
    return static_cast<I>(f);
}

// lastNountRegEx, built once on first use (a function-local static avoids any
// dependence on the order of static initialisation across files).
const std::regex& LastNountRegEx() {
    static const std::regex re("([A-Z][a-z]*)");
    return re;
}

const std::regex& PlaceholderRegEx() {
    static const std::regex re("\\{([^{}]+)\\}");
    return re;
}

// The method lookup cache: (type identity, prefix) -> methods. Entries are added, never replaced or
// removed; std::map and std::unordered_map never move their elements, so the vectors handed
// out stay where they are.
struct CachedMethods {
    std::vector<eng::MethodInfo> copies;       // owned snapshots of the registry's descriptors
    std::vector<const eng::MethodInfo*> view;  // points into `copies`; what callers get
};
using PrefixCache = std::map<std::string, CachedMethods, std::less<>>;

std::unordered_map<std::type_index, PrefixCache>& Lookup() {
    static std::unordered_map<std::type_index, PrefixCache> lookup;
    return lookup;
}

}  // namespace

// ---- numbers and text ---------------------------------------------------------------------------

std::string MyUtils::FormatNumber(int64_t number) {
    if (number < 1000) return std::to_string(number);
    int i = 0;
    int64_t value = number;
    int64_t r = 0;
    // Each pass drops three digits and climbs one suffix; the pass that starts below 1,000,000 is
    // the last and keeps its remainder for the decimals. 1234567 goes to 1234 (K), then to 1 with
    // r = 234 (M), which prints as "1.23M". Lower groups are cut, not rounded.
    for (;;) {
        if (i == kLastSuffix) return std::to_string(value) + std::string(kSuffixes[i]);  // unreachable for 64 bits
        int64_t p = value;
        value = p / 1000;
        ++i;
        if (p < 1000000) {
            r = p % 1000;
            break;
        }
    }
    const int64_t q = value;
    std::string text = std::to_string(q);
    // Decimals fill the text up to three digits: 12345 has q = 12 and r = 345 and gives "12.3K".
    // With r = 0 none are added, so 1000 is "1K" while 1005 is "1.00K".
    if (q < 100 && r != 0) {
        if (q >= 10) {
            text += '.';
            text += static_cast<char>('0' + r / 100);
        } else {
            const int64_t two = r / 10;
            text += '.';
            text += static_cast<char>('0' + two / 10);
            text += static_cast<char>('0' + two % 10);
        }
    }
    text += kSuffixes[i];
    return text;
}

int32_t MyUtils::AddTwoDigitNumber(int32_t value, int32_t index) {
    // Index 3 is the last that fits: 99 * 100^3 is 99,000,000, while 99 * 100^4 would pass the
    // 32-bit range. A negative index acts as 0.
    if (index > 3) {
        eng::Log::Error("AddDigitNumber OverFlow: index" + std::to_string(index) + "need<4");
        return 0;
    }
    int32_t result = value % 100;  // the remainder keeps the sign of value, as wanted
    for (int32_t k = 0; k < index; ++k) result *= 100;
    return result;
}

std::vector<int32_t> MyUtils::SplitNumberIntoTwoDigitList(int32_t number) {
    std::vector<int32_t> groups;
    // Zero groups inside the number are kept, so positions stay true: 10005 gives 5, 0, 1. Feeding
    // each group and its position to AddTwoDigitNumber and adding up the results restores numbers
    // below 100,000,000.
    while (number > 0) {
        groups.push_back(number % 100);
        number /= 100;
    }
    return groups;
}

int64_t MyUtils::Power1000(int32_t power) {
    if (power > 6) {
        eng::Log::Error("Power1000 OverFlow: power" + std::to_string(power) + "need<=6");
        return 0;
    }
    int64_t result = 1;
    for (int32_t k = 0; k < power; ++k) result *= 1000;
    return result;
}

int32_t MyUtils::Power10(int32_t power) {
    if (power > 8) {
        eng::Log::Error("Power10 OverFlow: power" + std::to_string(power) + "need<=8");
        return 0;
    }
    int32_t result = 1;
    for (int32_t k = 0; k < power; ++k) result *= 10;
    return result;
}

std::string MyUtils::TextNumber2Amount(int32_t v) {
    return std::string(kMultiplySign) + std::to_string(v);
}

std::string MyUtils::TextNumberACompareB(int32_t a, int32_t b) {
    return Format(a < b ? "<color=red>{0}</color>/{1}" : "<color=green>{0}</color>/{1}", a, b);
}

std::string MyUtils::TextNumberA2B(int32_t a, int32_t b, int32_t max, const std::string& maxTip) {
    if (max >= 1 && a >= max) return maxTip;
    return std::to_string(a) + " " + std::string(kArrow) + " <color=green>" + std::to_string(b) + "</color>";
}

std::string MyUtils::TextNumberA2B(std::string_view a, std::string_view b) {
    return std::string(a) + " " + std::string(kArrow) + " <color=green>" + std::string(b) + "</color>";
}

std::string MyUtils::TextRepeatChar(int32_t count, char32_t emptyChar, char32_t fillChar, int32_t max) {
    // Must come before the reserve below, where a negative max cast to size_t would become a huge
    // size and make reserve throw.
    if (max < 0) return {};
    const std::string empty = MyFormat::ToText(emptyChar);
    const std::string fill = MyFormat::ToText(fillChar);
    const int32_t filled = count <= 0 ? 0 : (count < max ? count : max);
    std::string text;
    text.reserve(static_cast<size_t>(max) * std::max(empty.size(), fill.size()));
    for (int32_t k = 0; k < filled; ++k) text += fill;
    for (int32_t k = filled; k < max; ++k) text += empty;
    return text;
}

int32_t MyUtils::GetMathAmount1(int32_t n) {
    // The halving comes after the wrap, so for positive n the result is the true sum up to 46340
    // (product 2,147,441,940); from 46341 on the product no longer fits.
    return WrapMul(n, static_cast<int32_t>(static_cast<uint32_t>(n) + 1u)) / 2;
}

int32_t MyUtils::GetMathAmount2(int32_t n) {
    if (n <= 0) return 0;
    const auto eightNMinus7 = static_cast<int32_t>(8u * static_cast<uint32_t>(n) - 7u);
    // Solves k(k-1)/2 + 1 <= n for the largest k, less one. n = 4 gives sqrt(25) = 5, row = 2,
    // result 3; n = 3 gives sqrt(17) = 4.12, row = 1.56, cut to 1, result 2.
    const float row = (std::sqrt(static_cast<float>(eightNMinus7)) - 1.0f) * 0.5f;
    return static_cast<int32_t>(static_cast<uint32_t>(TruncateLikeX86<int32_t>(row)) + 1u);
}

int64_t MyUtils::GetMathAmount2_long(int64_t n) {
    if (n <= 0) return 0;
    // Wraps negative only past n = 2^60. Well before that the conversion to float, with its 24
    // bits of precision, rounds the value, so a large n may give a row near the true one.
    const auto eightNMinus7 = static_cast<int64_t>(8u * static_cast<uint64_t>(n) - 7u);
    const float row = (std::sqrt(static_cast<float>(eightNMinus7)) - 1.0f) * 0.5f;
    return static_cast<int64_t>(static_cast<uint64_t>(TruncateLikeX86<int64_t>(row)) + 1u);
}

float MyUtils::GetMathAmount2_float(float n) {
    if (n < 1.0f) return 0.0f;
    // Without the truncation of the integer forms, the fraction shows how far n is into its row: 3
    // gives 2.56, 4 gives 3.
    return (std::sqrt(8.0f * n - 7.0f) - 1.0f) * 0.5f + 1.0f;
}

// ---- reflection and hashing ---------------------------------------------------------------------------

std::string MyUtils::ParseLastNoun(std::string_view text) {
    std::string last;
    for (std::cregex_iterator it(text.data(), text.data() + text.size(), LastNountRegEx()), end; it != end; ++it)
        last = it->str();
    return last;
}

std::vector<std::string> MyUtils::ExtractPlaceholders(std::string_view input) {
    std::vector<std::string> found;
    for (std::cregex_iterator it(input.data(), input.data() + input.size(), PlaceholderRegEx()), end; it != end;
         ++it)
        found.push_back(it->str());
    return found;
}

std::string MyUtils::PBKDF2Hash(std::string_view text, std::string_view salt) {
    // Both values shape the output; changing either makes earlier hashes of the same text and salt
    // no longer match.
    constexpr int kIterations = 10000;
    constexpr int kBytes = 20;
    if (salt.size() < 8)
        throw std::invalid_argument("PBKDF2Hash: salt must be at least 8 bytes (got " + std::to_string(salt.size()) +
                                    ")");
    uint8_t out[kBytes];
    Pbkdf2Sha1::Derive({reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                       {reinterpret_cast<const uint8_t*>(salt.data()), salt.size()}, kIterations, out);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * kBytes);
    for (unsigned char b : out) {
        hex += kHex[b >> 4];
        hex += kHex[b & 0xF];
    }
    return hex;
}

const std::vector<const eng::MethodInfo*>& MyUtils::GetMethodsByPrefix(const eng::TypeInfo* type,
                                                                       std::string_view methodPrefix) {
    if (!type) throw std::invalid_argument("GetMethodsByPrefix: type is null");
    // Reads type->id, so the null check has to come first. A new type gets an empty inner map
    // here, and the reference to it stays good for the insert at the end.
    PrefixCache& byPrefix = Lookup()[type->id];
    if (auto it = byPrefix.find(methodPrefix); it != byPrefix.end()) return it->second.view;

    // Built completely before it is stored, so a failure leaves no partial entry.
    CachedMethods fresh;
    // The copies must be complete before view takes their addresses, since push_back may move the
    // elements to new storage.
    for (const eng::MethodInfo* m : type->AllMethods())
        if (m->name.starts_with(methodPrefix)) fresh.copies.push_back(*m);
    fresh.view.reserve(fresh.copies.size());
    for (const eng::MethodInfo& m : fresh.copies) fresh.view.push_back(&m);
    // Moving a vector keeps its elements in place, so `view` still points into `copies`.
    return byPrefix.emplace(std::string(methodPrefix), std::move(fresh)).first->second.view;
}

void MyUtils::InvokeMany(const eng::TypeInfo* type, void* onObject, std::string_view methodPrefix,
                         const eng::Args& args) {
    // A called method may itself look up other prefixes: new cache entries do not disturb the
    // vector being walked.
    for (const eng::MethodInfo* m : GetMethodsByPrefix(type, methodPrefix)) m->invoke(onObject, args);
}
