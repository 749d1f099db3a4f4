#pragma once
// Floating-point numbers to text and back without the standard library's floating-point
// <charconv>, which the browser toolchain's C++ library lacks. The results are those of
// std::to_chars / std::from_chars in the "C" locale, so desktop and browser write the same
// text: the tests compare both on the desktop.
//
// Each writer fills [first, last) and returns the end of what it wrote, or last with
// std::errc::value_too_large (the buffer's contents are then unspecified), as to_chars does.
#include <charconv>

namespace eng {

// The shortest of the two texts below (fixed when they are as long), as to_chars(value) writes.
std::to_chars_result ShortestText(char* first, char* last, double value);
std::to_chars_result ShortestText(char* first, char* last, float value);

// Shortest digits that read back as the same value, as d.ddde+XX ("1e+00", "-2.5e-07").
std::to_chars_result ScientificText(char* first, char* last, double value);
std::to_chars_result ScientificText(char* first, char* last, float value);

// Shortest digits that read back as the same value, in fixed notation ("0.0001", "250").
std::to_chars_result FixedText(char* first, char* last, double value);
std::to_chars_result FixedText(char* first, char* last, float value);

// Fixed notation with exactly `decimals` digits after the point (none and no point for 0),
// correctly rounded from the exact value.
std::to_chars_result FixedText(char* first, char* last, double value, int decimals);
std::to_chars_result FixedText(char* first, char* last, float value, int decimals);

// Reads the longest number at `first` as std::from_chars does in its general format: an
// optional '-', digits with an optional point and exponent, or "inf", "infinity", "nan" (any
// case). No leading '+', space or hexadecimal. A number out of the type's range gives
// std::errc::result_out_of_range and leaves `value` unchanged; no number, std::errc::invalid_argument.
std::from_chars_result ParseFloat(const char* first, const char* last, float& value);
std::from_chars_result ParseFloat(const char* first, const char* last, double& value);

}  // namespace eng
