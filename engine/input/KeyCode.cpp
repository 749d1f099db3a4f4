/*
 * Converts between key codes and their names by arithmetic on the enum's order: letters, then
 * digits, then the named keys from Space on. Both directions share kNamedKeys, so reordering the
 * enum means reordering the tables with it.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace eng {

namespace {

// Names of the keys after the digits, in enum order.
constexpr std::array<std::string_view, kKeyCodeCount - static_cast<int>(KeyCode::Space)> kNamedKeys = {
    "Space",     "Escape",     "Return",      "Tab",          "Backspace", "LeftShift",
    "RightShift", "LeftControl", "RightControl", "LeftAlt",   "RightAlt",  "UpArrow",
    "DownArrow", "LeftArrow",  "RightArrow",  "Mouse0",       "Mouse1",    "Mouse2",
};

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// A single character is decided by offset alone: 'w' becomes 'W', 22 places after A, so code 23.
// Longer names are searched in the table: "escape" matches index 1, one past Space.
std::optional<KeyCode> KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (c - '0'));
        return std::nullopt;
    }
    // A key added to the enum needs its name at the matching index; a name left out at the end
    // would be an empty entry that matches an empty string.
    for (size_t i = 0; i < kNamedKeys.size(); ++i)
        if (SameIgnoringCase(name, kNamedKeys[i]))
            return static_cast<KeyCode>(static_cast<int>(KeyCode::Space) + static_cast<int>(i));
    return std::nullopt;
}

// The returned view points into static text, so it stays valid. Codes outside the three ranges,
// Count included, give "None", which KeyFromName does not accept back.
std::string_view KeyName(KeyCode key) {
    int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) return kLetters.substr(k - static_cast<int>(KeyCode::A), 1);
    if (key >= KeyCode::Digit0 && key <= KeyCode::Digit9)
        return kDigits.substr(k - static_cast<int>(KeyCode::Digit0), 1);
    if (key >= KeyCode::Space && key < KeyCode::Count) return kNamedKeys[k - static_cast<int>(KeyCode::Space)];
    return "None";
}

}  // namespace eng
