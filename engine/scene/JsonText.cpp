#include "engine/scene/JsonText.h"

#include <charconv>
#include <cmath>

#include "engine/text/FloatText.h"

namespace eng {

double JsonFloat(float f) {
    char buf[32];
    auto end = ShortestText(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    ParseFloat(buf, end, d);
    return d;
}

namespace {

bool IsPlain(const nlohmann::ordered_json& v) { return !v.is_object() && !v.is_array(); }

void WriteNumber(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // A negative zero would read back as the integer 0: one zero, so a load and a save agree.
    if (d == 0) d = 0;
    char buf[32];
    // Shortest text for the float the number came from, or for the double itself.
    const float f = static_cast<float>(d);
    auto end = static_cast<double>(f) == d ? ShortestText(buf, buf + sizeof buf, f).ptr
                                            : ShortestText(buf, buf + sizeof buf, d).ptr;
    out.append(buf, end);
}

void Write(std::string& out, const nlohmann::ordered_json& v, int indent);

// A list of plain values stays on its line while the line is short; a longer one (a tile map's
// rows, a list of templates) takes a line per element, so changing one element changes one line.
constexpr size_t kLineWidth = 100;

bool FitsOnALine(const nlohmann::ordered_json& v, int indent) {
    size_t width = static_cast<size_t>(indent) * 2 + 2;
    for (const auto& e : v) {
        std::string text;
        Write(text, e, 0);
        width += text.size() + 2;
        if (width > kLineWidth) return false;
    }
    return true;
}

void Write(std::string& out, const nlohmann::ordered_json& v, int indent) {
    const std::string pad(static_cast<size_t>(indent) * 2, ' ');
    if (v.is_number_float()) {
        WriteNumber(out, v.get<double>());
    } else if (IsPlain(v)) {
        out += v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } else if (v.is_array()) {
        bool plain = true;
        for (const auto& e : v) plain = plain && IsPlain(e);
        if (v.empty()) {
            out += "[]";
        } else if (plain && FitsOnALine(v, indent)) {
            out += '[';
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out += ", ";
                Write(out, v[i], 0);
            }
            out += ']';
        } else {
            out += "[\n";
            for (size_t i = 0; i < v.size(); ++i) {
                out += pad + "  ";
                Write(out, v[i], indent + 1);
                out += i + 1 < v.size() ? ",\n" : "\n";
            }
            out += pad + "]";
        }
    } else {
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            out += pad + "  ";
            out += nlohmann::ordered_json(it.key()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            out += ": ";
            Write(out, it.value(), indent + 1);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    }
}

}  // namespace

std::string WriteJsonText(const nlohmann::ordered_json& value) {
    std::string out;
    Write(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace eng
