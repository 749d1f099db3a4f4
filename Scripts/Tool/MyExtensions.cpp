#include "Scripts/Tool/MyExtensions.h"

#include <cmath>
#include <limits>

namespace {

// One channel as the byte of a colour tag: *255 in float, half to even (the default rounding
// mode of nearbyint), clamped; NaN gives 0.
int ChannelByte(float channel) {
    float v = std::nearbyint(channel * 255.0f);
    if (!(v >= 0.0f)) return 0;
    if (v > 255.0f) return 255;
    return static_cast<int>(v);
}

bool IsWhite(char c) {  // the white space of the platform's integer parse: TAB..CR and space
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Optional white space, optional sign, decimal digits, optional white space; false when the
// text does not have that form or the value does not fit in I.
template <class I>
bool ParseInteger(std::string_view s, I& out) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    using U = std::make_unsigned_t<I>;
    const U limit = negative ? U(std::numeric_limits<I>::max()) + 1u : U(std::numeric_limits<I>::max());
    U magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const U digit = static_cast<U>(c - '0');
        if (magnitude > (limit - digit) / 10u) return false;
        magnitude = static_cast<U>(magnitude * 10u + digit);
    }
    out = negative ? static_cast<I>(U(0) - magnitude) : static_cast<I>(magnitude);
    return true;
}

template <class I>
I ToInteger(std::optional<std::string_view> value, I errVal) {
    I result{};
    return value && ParseInteger(*value, result) ? result : errVal;
}

// Decodes one code point from the front of s and removes its bytes. A malformed sequence
// gives U+FFFD and removes its maximal valid prefix (at least one byte), as UTF-8 decoders
// that follow the Unicode recommendation do.
char32_t NextCodePoint(std::string_view& s) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        s.remove_prefix(1);
        return b0;
    }
    size_t need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        s.remove_prefix(1);
        return 0xFFFD;
    }
    for (size_t k = 1; k <= need; ++k) {
        const unsigned char first = k == 1 ? lo : 0x80, last = k == 1 ? hi : 0xBF;
        if (k >= s.size() || byte(k) < first || byte(k) > last) {
            s.remove_prefix(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    s.remove_prefix(need + 1);
    return cp;
}

}  // namespace

eng::Color MyExtensions::SetGray(eng::Color color) {
    const float gray = (color.r * 0.299f + color.g * 0.587f) + color.b * 0.114f;
    return {gray, gray, gray, color.a};
}

eng::Vec3 MyExtensions::AddY(eng::Vec3 vector, float y) {
    return {vector.x, vector.y + y, vector.z};
}

float MyExtensions::CrossProduct(eng::Vec2 v1, eng::Vec2 v2) {
    return v1.x * v2.y - v1.y * v2.x;
}

std::string MyExtensions::SetColor(std::string_view str, eng::Color color) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char digits[8];
    const float channels[4] = {color.r, color.g, color.b, color.a};
    for (int k = 0; k < 4; ++k) {
        const int b = ChannelByte(channels[k]);
        digits[2 * k] = kHex[b >> 4];
        digits[2 * k + 1] = kHex[b & 0xF];
    }
    return SetColor(str, std::string_view(digits, sizeof digits));
}

std::string MyExtensions::SetColor(std::string_view str, std::string_view color) {
    std::string tag;
    tag.reserve(str.size() + color.size() + 19);
    tag += "<color=#";
    tag += color;
    tag += '>';
    tag += str;
    tag += "</color>";
    return tag;
}

bool MyExtensions::IsNullOrEmpty(std::optional<std::string_view> value) {
    return !value || value->empty();
}

bool MyExtensions::IsNullOrEmpty(const char* value) {
    return !value || *value == '\0';
}

int32_t MyExtensions::ToInt(std::optional<std::string_view> value, int32_t errVal) {
    return ToInteger<int32_t>(value, errVal);
}

int32_t MyExtensions::ToInt(const char* value, int32_t errVal) {
    return value ? ToInt(std::string_view(value), errVal) : errVal;
}

int64_t MyExtensions::ToLong(std::optional<std::string_view> value, int64_t errVal) {
    return ToInteger<int64_t>(value, errVal);
}

int64_t MyExtensions::ToLong(const char* value, int64_t errVal) {
    return value ? ToLong(std::string_view(value), errVal) : errVal;
}

int32_t MyExtensions::GetStableHashCode(std::string_view text) {
    uint32_t h = 23;
    const auto mix = [&h](uint32_t unit) { h = h * 31u + unit; };
    while (!text.empty()) {
        const char32_t cp = NextCodePoint(text);
        if (cp < 0x10000) {
            mix(cp);
        } else {  // a surrogate pair
            mix(0xD800u + ((cp - 0x10000u) >> 10));
            mix(0xDC00u + ((cp - 0x10000u) & 0x3FFu));
        }
    }
    return static_cast<int32_t>(h);
}

void MyExtensions::AddIndex(std::vector<int32_t>& list, int32_t index, int32_t value) {
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (i < list.size()) {
        list[i] = myext_detail::WrapAdd(list[i], value);
        return;
    }
    list.resize(i, 0);
    list.push_back(value);
}

void MyExtensions::SetListener(eng::UiEvent& uEvent, std::function<void()> call, const eng::Object* owner) {
    uEvent.RemoveAllHandlers();
    if (call) uEvent.AddHandler(std::move(call), owner);
}
