/*
 * Turns floats and doubles into text and back through the C library's printf and strto functions,
 * reporting results the way std::to_chars and std::from_chars do. For writing, the shortest digits
 * that read back are searched first, then laid out in fixed or scientific form, and finally copied
 * into the caller's buffer if they fit. A given number of decimals skips the search and goes
 * straight to printf. For reading, the end of the number is found by hand before the C library
 * sees the text. Nothing is shared between calls except errno, which parsing clears first.
 */
#include "engine/text/FloatText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace eng {

namespace {

// A finite value as decimal digits d0.d1d2... times ten to `exponent`.
struct Decimal {
    bool negative = false;
    // Characters, not numbers. A double needs at most 17, so the rest stays zero.
    char digits[24] = {};
    // Zero means no number at all, which is how Step reports failure.
    int count = 0;
    // Belongs to the first digit: -0.00125 is negative, "125", count 3, exponent -3.
    int exponent = 0;
};

template <class T>
T ReadC(const char* text) {
    // A float is read by strtof directly, since going through double would round twice and could
    // land on a neighbouring float.
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// "%.*e" text ("-1.25e-07") into digits and exponent.
Decimal FromScientific(const char* text) {
    Decimal d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    if (*p == 'e') d.exponent = std::atoi(p + 1);
    return d;
}

// Needs at least one digit. "125" with exponent -3 gives "1.25e-3", and a lone "5" gets no point.
void ToScientific(const Decimal& d, char* out, size_t size) {
    std::snprintf(out, size, "%s%c%s%.*se%d", d.negative ? "-" : "", d.digits[0], d.count > 1 ? "." : "", d.count - 1,
                  d.digits + 1, d.exponent);
}

// The same number of digits one unit of the last digit up or down; empty (count 0) when a
// step down would leave no digits.
Decimal Step(Decimal d, int delta) {
    int i = d.count - 1;
    // Works on the size of the number and leaves the sign alone, so up means away from zero. 1.29
    // goes up to 1.30 by carrying, and 1.30 goes down to 1.29 by borrowing.
    if (delta > 0) {
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {
            d.digits[0] = '1';  // 9.99 -> 10.0: one digit more in front, same count
            d.exponent += 1;
        } else {
            ++d.digits[i];
        }
    } else {
        while (i >= 0 && d.digits[i] == '0') d.digits[i--] = '9';
        // All digits were zero, so there was nothing to borrow from.
        if (i < 0) return Decimal{};
        --d.digits[i];
        if (d.digits[0] == '0') {  // 1.00 -> 0.99: drop the leading zero
            if (d.count == 1) return Decimal{};
            std::memmove(d.digits, d.digits + 1, static_cast<size_t>(d.count - 1));
            --d.count;
            d.exponent -= 1;
        }
    }
    return d;
}

// The fewest digits that read back as `value`; of equally short ones the nearest to it. The
// correctly rounded text of each length is tried first; beside a power of two the gap below
// the value is half the gap above, so a neighbour of the same length may read back when the
// nearest does not.
template <class T>
Decimal Shortest(T value) {
    // This is 8 for float and 16 for double. The value must be finite, as a NaN equals nothing it
    // could be compared with.
    constexpr int kMostDecimals = std::numeric_limits<T>::max_digits10 - 1;
    char text[48];
    for (int decimals = 0; decimals < kMostDecimals; ++decimals) {
        std::snprintf(text, sizeof text, "%.*e", decimals, static_cast<double>(value));
        // For the float 0.1 the first round prints "1e-01", which reads back as the same float, so
        // a single digit is enough.
        if (ReadC<T>(text) == value) return FromScientific(text);
        const Decimal nearest = FromScientific(text);
        for (int delta : {1, -1}) {
            Decimal next = Step(nearest, delta);
            if (next.count == 0) continue;
            char other[48];
            ToScientific(next, other, sizeof other);
            if (ReadC<T>(other) == value) return next;
        }
    }
    // With 9 digits for float or 17 for double each finite value reads back, so no check is
    // needed.
    std::snprintf(text, sizeof text, "%.*e", kMostDecimals, static_cast<double>(value));
    return FromScientific(text);
}

// Copies all or nothing and adds no terminator. When the text is too long the buffer stays
// untouched and the result points at `last`.
std::to_chars_result Put(char* first, char* last, const char* text, size_t length) {
    if (length > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
    return Put(first, last, text.data(), text.size());
}

// What to_chars writes for the values without digits.
bool NonFinite(double value, std::string& out) {
    if (std::isinf(value)) {
        out = value < 0 ? "-inf" : "inf";
        return true;
    }
    if (std::isnan(value)) {
        // The sign bit is asked for because a NaN compares false with zero.
        out = std::signbit(value) ? "-nan" : "nan";
        return true;
    }
    return false;
}

template <class T>
std::to_chars_result Scientific(char* first, char* last, T value) {
    std::string out;
    if (NonFinite(value, out)) return Put(first, last, out);
    const Decimal d = Shortest(value);
    if (d.negative) out += '-';
    out += d.digits[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digits + 1, static_cast<size_t>(d.count - 1));
    }
    char exponent[16];
    // The exponent carries a sign and at least two digits: "1e-07", "1e+100".
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    out += exponent;
    return Put(first, last, out);
}

std::to_chars_result Printf(char* first, char* last, double value, int decimals) {
    char small[128];
    const int length = std::snprintf(small, sizeof small, "%.*f", decimals, value);
    if (length < 0) return {last, std::errc::value_too_large};
    // The comparison is strict because snprintf also needs room for its terminator. Large doubles
    // have up to 309 whole digits and take the longer way below.
    if (static_cast<size_t>(length) < sizeof small) return Put(first, last, small, static_cast<size_t>(length));
    std::string big(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", decimals, value);
    return Put(first, last, big.data(), static_cast<size_t>(length));
}

template <class T>
std::to_chars_result Fixed(char* first, char* last, T value) {
    std::string out;
    if (NonFinite(value, out)) return Put(first, last, out);
    const Decimal d = Shortest(value);
    // No digit after the point: the exact whole number is as short as the padded digits and
    // nearer (a float of 123456792 reads "123456792", not "123456790").
    if (d.exponent >= d.count - 1) return Printf(first, last, static_cast<double>(value), 0);
    if (d.negative) out += '-';
    if (d.exponent >= 0) {
        // 12.5 has digits "125" and exponent 1, giving "12", the point and "5". The test above
        // ensures that at least one digit is left for after the point.
        out.append(d.digits, static_cast<size_t>(d.exponent + 1));
        out += '.';
        out.append(d.digits + d.exponent + 1, static_cast<size_t>(d.count - d.exponent - 1));
    } else {
        out += "0.";
        // 0.00125 has exponent -3, so two zeros go between the point and "125".
        out.append(static_cast<size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<size_t>(d.count));
    }
    return Put(first, last, out);
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
    // Both forms are built here first, so a small caller's buffer matters only for the one chosen.
    // The longest fixed text of a double, a tiny one with over 300 zeros, still fits.
    char fixed[400], scientific[48];
    const auto f = Fixed(fixed, fixed + sizeof fixed, value);
    const auto e = Scientific(scientific, scientific + sizeof scientific, value);
    const size_t fixedLength = static_cast<size_t>(f.ptr - fixed), sciLength = static_cast<size_t>(e.ptr - scientific);
    // A tie goes to fixed: 10000 stays as it is against "1e+04", while 100000 becomes "1e+05".
    if (f.ec == std::errc() && fixedLength <= sciLength) return Put(first, last, fixed, fixedLength);
    return Put(first, last, scientific, sciLength);
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// `word` must be in lower case, as only the text's letters are folded. Text that ends before the
// word does is no match.
bool StartsNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

// The end of the longest number from_chars would take at `p` (after any '-'), or null.
const char* NumberEnd(const char* p, const char* last) {
    if (StartsNoCase(p, last, "inf")) return StartsNoCase(p, last, "infinity") ? p + 8 : p + 3;
    if (StartsNoCase(p, last, "nan")) {
        const char* end = p + 3;
        // The bracketed part counts only when it is closed: "nan(12" ends after "nan".
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && (Digit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
            if (q != last && *q == ')') end = q + 1;
        }
        return end;
    }
    const char* q = p;
    while (q != last && Digit(*q)) ++q;
    size_t digits = static_cast<size_t>(q - p);
    if (q != last && *q == '.') {
        const char* f = q + 1;
        while (f != last && Digit(*f)) ++f;
        digits += static_cast<size_t>(f - q - 1);
        q = f;
    }
    // Digits on either side of the point are enough, so "5." and ".5" are numbers and "." is not.
    if (digits == 0) return nullptr;
    if (q != last && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        // An exponent without digits is left unread: "1e+" ends after the "1".
        if (e != last && Digit(*e)) {
            while (e != last && Digit(*e)) ++e;
            q = e;
        }
    }
    return q;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* p = first;
    // Only a minus is skipped. A leading plus or space finds no number, although strtod would
    // accept both.
    if (p != last && *p == '-') ++p;
    const char* end = NumberEnd(p, last);
    if (!end) return {first, std::errc::invalid_argument};
    // The copy gives the C library a terminator and keeps it from reading further than NumberEnd
    // allowed, as it would with the hexadecimal "0x10", where only "0" is taken.
    const std::string text(first, end);
    // The C functions set errno on failure but do not clear it on success.
    errno = 0;
    const T read = ReadC<T>(text.c_str());
    // Some libraries also report ERANGE for tiny values they can still represent, and those are
    // accepted. On either error `value` keeps what it had.
    if (errno == ERANGE && (read == 0 || std::isinf(read))) return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc()};
}

}  // namespace

std::to_chars_result ShortestText(char* first, char* last, double value) { return Shortest(first, last, value); }
// Float has its own overload so that 0.1f gives "0.1"; widened to double it would give
// "0.10000000149011612".
std::to_chars_result ShortestText(char* first, char* last, float value) { return Shortest(first, last, value); }
std::to_chars_result ScientificText(char* first, char* last, double value) { return Scientific(first, last, value); }
std::to_chars_result ScientificText(char* first, char* last, float value) { return Scientific(first, last, value); }
std::to_chars_result FixedText(char* first, char* last, double value) { return Fixed(first, last, value); }
std::to_chars_result FixedText(char* first, char* last, float value) { return Fixed(first, last, value); }

// Rounds the exact binary value: 2.675 lies slightly below its decimal form, so two decimals give
// "2.67".
std::to_chars_result FixedText(char* first, char* last, double value, int decimals) {
    return Printf(first, last, value, decimals);
}
std::to_chars_result FixedText(char* first, char* last, float value, int decimals) {
    return Printf(first, last, static_cast<double>(value), decimals);
}

std::from_chars_result ParseFloat(const char* first, const char* last, float& value) { return Parse(first, last, value); }
std::from_chars_result ParseFloat(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

}  // namespace eng
