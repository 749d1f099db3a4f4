#pragma once
// JSON text that reads well in a diff: two-space indents, one key per line, arrays of plain
// values on one line (a line per element when that line would be long), floats in their shortest form (0.85, not 0.8500000238418579). The same
// value always gives the same bytes.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// A number for the JSON tree that prints as the shortest text reading back as the same float.
double JsonFloat(float f);
// The whole value as text, ending in a newline.
std::string WriteJsonText(const nlohmann::ordered_json& value);

}  // namespace eng
