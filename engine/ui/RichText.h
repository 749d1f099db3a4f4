#pragma once
// Rich text: UTF-8 text with colour tags, split into runs of one colour each.
//   "<color=#RRGGBBAA>" or "<color=#RRGGBB>" (hex digits of either case), or "<color=NAME>" with
//   NAME one of red, green, blue, white, black, yellow, cyan, magenta, orange, gray, grey
//   (either case, optionally in double quotes), opens a colour; "</color>" closes the innermost
//   open one. Tags nest. A colour left open runs to the end of the text.
//   Anything else that looks like a tag (an unknown name, bad hex digits, a missing ">", a
//   "</color>" with nothing open, other tags) is kept as plain text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace eng {

struct TextRun {
    std::string text;  // UTF-8, tags removed
    Color color;       // the tag's colour with its alpha times the base alpha; the base colour when untagged
    bool tagged = false;
    Color tagColor;    // the tag's own colour (tagged runs)
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    // Splits `text` into runs; untagged text takes `base`. Adjacent runs of the same colour are
    // merged, empty runs dropped. `out` is cleared first (its capacity is kept).
    static void Parse(std::string_view text, Color base, std::vector<TextRun>& out);
    static std::vector<TextRun> Parse(std::string_view text, Color base = Color::White());
    // Re-colours runs for a new base colour without parsing again.
    static void ApplyBase(std::vector<TextRun>& runs, Color base);
    // The text without its tags.
    static std::string StripTags(std::string_view text);
    // A colour value as written in a tag ("#FF0000FF", "#00FF00", "red"); empty when malformed.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace eng
