/*
 * Turns JSON numbers into floats, passing a value on only after its kind and range are checked.
 * Failures all leave through Refuse, which throws with the field name and the value cut to one
 * short line.
 */
#include "engine/resources/JsonNumbers.h"

#include <cstdio>
#include <stdexcept>

#include "engine/text/SafeText.h"

namespace eng {

namespace json_numbers_detail {

void Refuse(std::string_view field, const nlohmann::json& value, std::string_view why) {
    throw std::runtime_error("\"" + OneLine(field, 60) + "\": " + OneLine(value.dump(), 40) + " " + std::string(why));
}

void OutOfRange(std::string_view field, const nlohmann::json& value, double lo, double hi) {
    char range[80];
    std::snprintf(range, sizeof range, "is out of range (%.9g to %.9g)", lo, hi);
    Refuse(field, value, range);
}

}  // namespace json_numbers_detail

float FloatNumber(const nlohmann::json& value, std::string_view field, float lo, float hi) {
    if (!value.is_number()) json_numbers_detail::Refuse(field, value, "is not a number");
    const double d = value.get<double>();
    // Compared as doubles, before narrowing, so 1e39 is refused rather than cast to a float that
    // cannot hold it. Negating the test also refuses a NaN, which fails both comparisons.
    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)))
        json_numbers_detail::OutOfRange(field, value, lo, hi);
    return static_cast<float>(d);
}

float FloatField(const nlohmann::json& object, const char* key, float fallback, float lo, float hi) {
    auto it = object.find(key);
    return it == object.end() ? fallback : FloatNumber(*it, key, lo, hi);
}

}  // namespace eng
