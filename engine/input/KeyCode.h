#pragma once
// Key identifiers: the keyboard keys the game and its tools use, plus the mouse buttons, so
// that one set of down/up/held queries serves both.
#include <optional>
#include <string_view>

namespace eng {

enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Escape, Return, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Mouse0,  // left button
    Mouse1,  // right button
    Mouse2,  // middle button
    Count
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// Parses a key name: a single letter (either case) or digit, or one of "Space", "Escape",
// "Return", "Tab", "Backspace", "LeftShift", ..., "UpArrow", ..., "Mouse0".."Mouse2"
// (names compare without regard to case). Empty for anything else.
std::optional<KeyCode> KeyFromName(std::string_view name);
// The canonical name ("W", "7", "Space"); "None" for KeyCode::None.
std::string_view KeyName(KeyCode key);

}  // namespace eng
