#pragma once
// Checked reads of the numbers in content files. The JSON library converts whatever it finds
// (true to 1, 13.9 to 13, 4294967310 to 14, 1e20 into undefined behaviour); these refuse a
// value of the wrong kind, one that is not whole where a whole number is wanted, and one out
// of range, with std::runtime_error saying which field and why:
//   "id": 4294967310 is out of range (-2147483648 to 2147483647)
// Loaders add the file and the record in front.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace eng {

namespace json_numbers_detail {
[[noreturn]] void Refuse(std::string_view field, const nlohmann::json& value, std::string_view why);
[[noreturn]] void OutOfRange(std::string_view field, const nlohmann::json& value, double lo, double hi);
}  // namespace json_numbers_detail

// A whole number within [lo, hi]; 3.0 counts as whole, 3.5 and true do not. Types of up to 32
// bits, whose every value a double holds exactly.
template <std::integral Int>
    requires(sizeof(Int) <= 4)
Int WholeNumber(const nlohmann::json& value, std::string_view field, Int lo = std::numeric_limits<Int>::min(),
                Int hi = std::numeric_limits<Int>::max()) {
    using namespace json_numbers_detail;
    const auto check = [&](auto n) {
        if (std::cmp_less(n, lo) || std::cmp_greater(n, hi))
            OutOfRange(field, value, static_cast<double>(lo), static_cast<double>(hi));
        return static_cast<Int>(n);
    };
    if (value.is_number_unsigned()) return check(value.get<uint64_t>());
    if (value.is_number_integer()) return check(value.get<int64_t>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) Refuse(field, value, "is not a whole number");
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
            OutOfRange(field, value, static_cast<double>(lo), static_cast<double>(hi));
        return static_cast<Int>(d);
    }
    Refuse(field, value, "is not a number");
}

// A number within [lo, hi] (by default any finite 32-bit float).
float FloatNumber(const nlohmann::json& value, std::string_view field, float lo = std::numeric_limits<float>::lowest(),
                  float hi = std::numeric_limits<float>::max());

// The same for a field of an object; an absent field gives `fallback`.
template <std::integral Int>
    requires(sizeof(Int) <= 4)
Int WholeField(const nlohmann::json& object, const char* key, Int fallback, Int lo = std::numeric_limits<Int>::min(),
               Int hi = std::numeric_limits<Int>::max()) {
    auto it = object.find(key);
    return it == object.end() ? fallback : WholeNumber<Int>(*it, key, lo, hi);
}
float FloatField(const nlohmann::json& object, const char* key, float fallback,
                 float lo = std::numeric_limits<float>::lowest(), float hi = std::numeric_limits<float>::max());

}  // namespace eng
