/*
 * Turns a format text and a list of mixed arguments into one UTF-8 string. Format first packs each
 * argument into a type-erased Arg, so the parser and renderer need not be templates over the
 * argument list. Apply then walks the format text once, copies plain characters, and for each item
 * picks an Arg, has Render make its text and pads the result. Render chooses by the Arg's kind and
 * leaves numbers to Digits, Fixed and Shortest. No state is kept between calls, and errors leave
 * through Fail as exceptions.
 */
#pragma once
// Composite formatting with numbered placeholders: "{0} and {1}".
// g++ 12 has no std::format, so the toolkit carries this small one; use it as
// MyUtils::Format("{0}_{1}_Arrow", a, b) (or MyFormat::Format directly).
//
// An item is {index[,alignment][:format]}:
//   index      zero-based argument number; one argument may be used many times or not at all;
//   alignment  minimum width in characters (code points), right-aligned, or left-aligned when
//              negative; padded with spaces;
//   format     integers: D[n] (decimal, at least n digits), X[n] / x[n] (hexadecimal, two's
//              complement of the argument's width), F[n] (fixed, n decimals, default 2);
//              floats: F[n], or nothing for the shortest text that reads back the same value
//              (scientific, "1E+15" or "1E-05", for exponents from 15 up or from -5 down); other kinds ignore it.
// "{{" and "}}" stand for one brace. A malformed format text or an index without an argument
// throws std::invalid_argument.
//
// Arguments: integers (decimal), float and double, bool ("True"/"False"), char (one byte),
// char16_t/char32_t (one code point, UTF-8 encoded), text (std::string, std::string_view,
// const char* - a null pointer is empty text -, and their char8_t forms), and any type with a
// member `ToString()` or a `ToString(value)` found by argument-dependent lookup. Enumerations
// need such a ToString: their member names are not known to the language.
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/EnumNames.h"
#include "engine/text/FloatText.h"

class MyFormat {
public:
    MyFormat() = delete;

    // The format text with every item replaced by its argument's text.
    template <class... A>
    static std::string Format(std::string_view format, const A&... args) {
        // The Args may view the caller's text, so they must not outlive this call. With no
        // arguments the array is empty, and an item with a valid index then fails the range check
        // in Apply.
        const std::array<Arg, sizeof...(A)> items{MakeArg(args)...};
        return Apply(format, std::span<const Arg>(items.data(), items.size()));
    }

    // One argument as the formatter writes it with an empty format.
    template <class T>
    static std::string ToText(const T& value) {
        return Format("{0}", value);
    }

private:
    // Tells Render which field of Arg holds the value: i for Signed and Bool, u for Unsigned, f, d
    // and cp for their own kinds, text for Text and owned for OwnedText.
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Text, OwnedText, CodePoint };

    // A type-erased argument; text arguments are viewed, not copied, for the call's duration.
    struct Arg {
        Kind kind = Kind::Text;
        int bits = 0;  // width of an integer argument, for hexadecimal
        int64_t i = 0;
        uint64_t u = 0;
        double d = 0;
        // Kept apart from d because the shortest text depends on the type: 0.1f widened to double
        // would print as 0.10000000149011612 instead of 0.1.
        float f = 0;
        char32_t cp = 0;
        std::string_view text;
        // Text made by MakeArg itself. `text` must not be pointed at it: a short string keeps its
        // characters inside the object, so the view would dangle once the Arg is moved.
        std::string owned;
    };

    static constexpr int kMaxAlignment = 1000000;  // the platform's limit as well

    // Depends on T so that a static_assert using it fires only when its branch is really
    // instantiated, not whenever the template is parsed.
    template <class T>
    static constexpr bool kAlwaysFalse = false;

    template <class T>
    static Arg MakeArg(const T& v) {
        using D = std::remove_cvref_t<T>;
        Arg a;
        // The order of the tests matters. bool and the character types are integral as well, so
        // they must be caught before the integer branches, or true would print as 1 and 'A' as 65.
        if constexpr (std::is_same_v<D, bool>) {
            a.kind = Kind::Bool;
            a.i = v ? 1 : 0;
        } else if constexpr (std::is_same_v<D, char>) {
            a.kind = Kind::OwnedText;
            a.owned.assign(1, v);
        } else if constexpr (std::is_same_v<D, char8_t>) {
            a.kind = Kind::OwnedText;
            a.owned.assign(1, static_cast<char>(v));
        } else if constexpr (std::is_same_v<D, char16_t> || std::is_same_v<D, char32_t>) {
            a.kind = Kind::CodePoint;
            a.cp = static_cast<char32_t>(v);
        } else if constexpr (std::is_same_v<D, wchar_t>) {
            static_assert(kAlwaysFalse<D>, "MyFormat: wchar_t is not supported; use char32_t");
        } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
            a.kind = Kind::Signed;
            a.bits = static_cast<int>(sizeof(D) * 8);
            // Widening keeps the sign, so an int8_t of -1 becomes 64 one bits; Render uses `bits`
            // to cut the hexadecimal form back to the original width.
            a.i = static_cast<int64_t>(v);
        } else if constexpr (std::is_integral_v<D>) {
            a.kind = Kind::Unsigned;
            a.bits = static_cast<int>(sizeof(D) * 8);
            a.u = static_cast<uint64_t>(v);
        } else if constexpr (std::is_same_v<D, float>) {
            a.kind = Kind::Float;
            a.f = v;
        } else if constexpr (std::is_floating_point_v<D>) {
            a.kind = Kind::Double;
            // A long double also lands here and is narrowed to double.
            a.d = static_cast<double>(v);
        } else if constexpr (std::is_convertible_v<const T&, const char*>) {
            // String literals and char arrays take this branch too, so their text ends at the
            // first null character. A std::string goes to the string_view branch below and keeps
            // embedded nulls.
            const char* s = v;
            a.text = s ? std::string_view(s) : std::string_view();
        } else if constexpr (std::is_convertible_v<const T&, const char8_t*>) {
            const char8_t* s = v;
            a.text = s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            a.text = std::string_view(v);
        } else if constexpr (std::is_convertible_v<const T&, std::u8string_view>) {
            std::u8string_view s(v);
            a.text = std::string_view(reinterpret_cast<const char*>(s.data()), s.size());
        } else if constexpr (eng::NamedEnum<D>) {
            // Tested before both ToString forms, so an enumeration with a name table uses the
            // table even if it has a ToString as well.
            a.text = eng::EnumName(v);
        } else if constexpr (requires { { v.ToString() } -> std::convertible_to<std::string>; }) {
            a.kind = Kind::OwnedText;
            a.owned = v.ToString();
        } else if constexpr (requires { { ToString(v) } -> std::convertible_to<std::string>; }) {
            // Reached only when there is no usable member ToString, so the member wins if a type
            // offers both.
            a.kind = Kind::OwnedText;
            a.owned = ToString(v);
        } else {
            static_assert(kAlwaysFalse<D>,
                          "MyFormat: no text for this argument type; give it a ToString() member or a "
                          "ToString(value) function (enumerations a table of member names, engine/core/EnumNames.h)");
        }
        return a;
    }

    static void AppendCodePoint(std::string& out, char32_t cp) {
        // Surrogates have no UTF-8 form, so one half of a pair passed as a lone char16_t prints as
        // the replacement character.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;  // not a scalar value
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // The lead byte carries the high bits and each following byte six more. U+00E9 gives
            // 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Being noreturn, it lets callers go on without a return after it; Render's switch relies on
    // this to keep one case from running into the next.
    [[noreturn]] static void Fail(std::string_view why, std::string_view format) {
        throw std::invalid_argument("MyFormat: " + std::string(why) + " in \"" + std::string(format) + "\"");
    }

    // Decimal digits of a magnitude, padded on the left with zeros to `minDigits`.
    static std::string Digits(uint64_t magnitude, int minDigits) {
        // The largest 64-bit value has 20 digits, so to_chars cannot run out of room.
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
        std::string s(buf, res.ptr);
        // The size is cast to int because minDigits is -1 when no precision was given; compared as
        // unsigned, -1 would be huge. The sign is not counted: -7 with D3 arrives as 7, becomes
        // "007", and Render puts the minus in front.
        if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
        return s;
    }

    template <class F>
    static std::string Fixed(F value, int decimals) {
        // Room for the longest finite double: a sign, 309 integer digits, the point and the 99
        // decimals Render allows make 410 characters.
        char buf[512];
        auto res = eng::FixedText(buf, buf + sizeof buf, value, decimals);
        if (res.ec != std::errc()) return std::string(value < 0 ? "-" : "") + "Infinity";
        return std::string(buf, res.ptr);
    }

    // Shortest round-trip text: fixed for exponents -4..14, else "d.dddE+XX".
    template <class F>
    static std::string Shortest(F value) {
        // NaN is the one value unequal to itself. It and the infinities must leave here, since the
        // code below expects an exponent to parse.
        if (value != value) return "NaN";
        if (value == std::numeric_limits<F>::infinity()) return "Infinity";
        if (value == -std::numeric_limits<F>::infinity()) return "-Infinity";
        char buf[64];
        auto res = eng::ScientificText(buf, buf + sizeof buf, value);
        std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
        size_t e = sci.find('e');
        int exponent = 0;
        // from_chars accepts a minus but not a plus, so a plus is stepped over: "e+15" is read
        // from "15", and "e-05" from "-05".
        std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
        if (exponent > -5 && exponent < 15) {
            // This overwrites the buffer that `sci` views, so `sci` must not be used after it; the
            // scientific path below runs only when this branch is skipped.
            res = eng::FixedText(buf, buf + sizeof buf, value);
            return std::string(buf, res.ptr);
        }
        std::string out(sci.substr(0, e));
        out += exponent < 0 ? "E-" : "E+";
        // Two digits at least, so exponent -5 becomes "E-05", while 100 stays "E+100".
        out += Digits(static_cast<uint64_t>(exponent < 0 ? -exponent : exponent), 2);
        return out;
    }

    static std::string Render(const Arg& a, std::string_view itemFormat, std::string_view format) {
        char letter = itemFormat.empty() ? '\0' : itemFormat[0];
        // Stays -1 when the specifier is a bare letter, which lets each format choose its own
        // default.
        int precision = -1;
        if (itemFormat.size() > 1) {
            auto res = std::from_chars(itemFormat.data() + 1, itemFormat.data() + itemFormat.size(), precision);
            // The number must reach the end of the specifier, so "D5x" is refused. The cap of 99
            // also bounds what Fixed must fit in its buffer.
            if (res.ec != std::errc() || res.ptr != itemFormat.data() + itemFormat.size() || precision > 99)
                Fail("bad format specifier '" + std::string(itemFormat) + "'", format);
        }
        switch (a.kind) {
            case Kind::Bool: return a.i ? "True" : "False";
            case Kind::Text: return std::string(a.text);
            case Kind::OwnedText: return a.owned;
            case Kind::CodePoint: {
                std::string s;
                AppendCodePoint(s, a.cp);
                return s;
            }
            case Kind::Float:
            case Kind::Double:
                // Checked before the letters, because an empty format means round-trip text rather
                // than F with its two decimals.
                if (letter == '\0') return a.kind == Kind::Float ? Shortest(a.f) : Shortest(a.d);
                if (letter == 'F' || letter == 'f') {
                    int n = precision < 0 ? 2 : precision;
                    return a.kind == Kind::Float ? Fixed(a.f, n) : Fixed(a.d, n);
                }
                Fail("bad format specifier '" + std::string(itemFormat) + "' for a float", format);
            case Kind::Signed:
            case Kind::Unsigned: {
                bool negative = a.kind == Kind::Signed && a.i < 0;
                // The negation is done in unsigned arithmetic because the lowest int64_t has no
                // positive counterpart: 0 - 2^63 wraps to 2^63, the right magnitude, where
                // negating the signed value would overflow.
                uint64_t magnitude = a.kind == Kind::Unsigned ? a.u
                                     : negative               ? uint64_t(0) - static_cast<uint64_t>(a.i)
                                                              : static_cast<uint64_t>(a.i);
                if (letter == '\0' || letter == 'D' || letter == 'd')
                    return (negative ? "-" : "") + Digits(magnitude, precision);
                if (letter == 'X' || letter == 'x') {
                    uint64_t bitsValue = a.kind == Kind::Unsigned ? a.u : static_cast<uint64_t>(a.i);
                    // Drops the bits added by sign extension: an int8_t of -1 is masked with 0xFF
                    // and prints as FF. 64-bit values skip this, since shifting by the full width
                    // is undefined.
                    if (a.bits < 64) bitsValue &= (uint64_t(1) << a.bits) - 1;
                    char buf[24];
                    auto res = std::to_chars(buf, buf + sizeof buf, bitsValue, 16);
                    std::string s(buf, res.ptr);
                    // to_chars writes lower-case digits, so only X needs a pass over them. For
                    // 255, X4 goes from "ff" to "FF" and then to "00FF".
                    if (letter == 'X')
                        for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
                    if (static_cast<int>(s.size()) < precision)
                        s.insert(0, static_cast<size_t>(precision) - s.size(), '0');
                    return s;
                }
                if (letter == 'F' || letter == 'f') {
                    int n = precision < 0 ? 2 : precision;
                    // An integer has no fraction, so the decimals are plain zeros and no
                    // floating-point rounding can touch large values: 5 with F gives "5.00", with
                    // F0 just "5".
                    return (negative ? "-" : "") + Digits(magnitude, 0) + (n > 0 ? "." + std::string(n, '0') : "");
                }
                Fail("bad format specifier '" + std::string(itemFormat) + "' for an integer", format);
            }
        }
        return {};
    }

    // Skips UTF-8 continuation bytes, those of the form 10xxxxxx, so a two-byte letter counts as
    // one character of width.
    static size_t CodePointCount(std::string_view s) {
        size_t n = 0;
        for (char c : s)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
        return n;
    }

    static std::string Apply(std::string_view format, std::span<const Arg> args) {
        std::string out;
        // Eight bytes per argument is only a guess to save reallocations; the string still grows
        // when needed.
        out.reserve(format.size() + args.size() * 8);
        size_t i = 0;
        const size_t n = format.size();
        while (i < n) {
            char c = format[i];
            // The brace that closes an item is consumed with that item, so one met here is either
            // half of a "}}" pair or a stray.
            if (c == '}') {
                if (i + 1 < n && format[i + 1] == '}') {
                    out += '}';
                    i += 2;
                    continue;
                }
                Fail("unmatched '}'", format);
            }
            if (c != '{') {
                out += c;
                ++i;
                continue;
            }
            // Must come before the item parse, or the second brace would be taken as the start of
            // an index.
            if (i + 1 < n && format[i + 1] == '{') {
                out += '{';
                i += 2;
                continue;
            }
            // An item: {index[,alignment][:format]}
            size_t close = format.find('}', i + 1);
            // The first closing brace ends the item, so a specifier cannot contain one. In
            // "{0:X}}}" the item is "0:X" and the remaining pair prints one brace.
            if (close == std::string_view::npos) Fail("unclosed '{'", format);
            std::string_view item = format.substr(i + 1, close - i - 1);
            std::string_view itemFormat;
            // The specifier is cut off before the comma is looked for, so a comma after the colon
            // belongs to the specifier and not to the alignment.
            if (size_t colon = item.find(':'); colon != std::string_view::npos) {
                itemFormat = item.substr(colon + 1);
                item = item.substr(0, colon);
            }
            if (item.find('{') != std::string_view::npos) Fail("'{' inside an item", format);
            std::string_view indexText = item, alignText;
            if (size_t comma = item.find(','); comma != std::string_view::npos) {
                indexText = item.substr(0, comma);
                alignText = item.substr(comma + 1);
            }
            // Allows spaces around the index and alignment, as in "{ 0 , 5 }", which from_chars
            // would reject. The specifier is not trimmed.
            auto trim = [](std::string_view s) {
                while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
                while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
                return s;
            };
            indexText = trim(indexText);
            alignText = trim(alignText);
            size_t index = 0;
            // Parsing into an unsigned type makes "-1" fail here, and comparing the end pointer
            // refuses trailing characters such as "0a".
            auto ir = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
            if (indexText.empty() || ir.ec != std::errc() || ir.ptr != indexText.data() + indexText.size())
                Fail("bad item index '" + std::string(indexText) + "'", format);
            if (index >= args.size())
                Fail("index " + std::to_string(index) + " without an argument (" + std::to_string(args.size()) +
                         " given)",
                     format);
            int align = 0;
            if (!alignText.empty()) {
                auto ar = std::from_chars(alignText.data(), alignText.data() + alignText.size(), align);
                // The limit holds in both directions, so a mistyped width cannot demand an
                // enormous run of spaces.
                if (ar.ec != std::errc() || ar.ptr != alignText.data() + alignText.size() || align > kMaxAlignment ||
                    align < -kMaxAlignment)
                    Fail("bad alignment '" + std::string(alignText) + "'", format);
            }
            std::string text = Render(args[index], itemFormat, format);
            size_t width = static_cast<size_t>(align < 0 ? -static_cast<int64_t>(align) : align);
            size_t len = CodePointCount(text);
            // Right alignment pads before the text and left alignment after it: "ab" with 5 gives
            // three spaces then "ab", with -5 the reverse. Text already wider than the field is
            // kept whole.
            if (len < width && align > 0) out.append(width - len, ' ');
            // Argument text goes straight to the output and is not scanned again, so braces inside
            // it print as they are.
            out += text;
            if (len < width && align < 0) out.append(width - len, ' ');
            i = close + 1;
        }
        return out;
    }
};
