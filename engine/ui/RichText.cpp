/*
 * Turns tagged text into runs in one left-to-right scan that keeps a stack of open colours. Plain
 * bytes gather in a buffer, which is flushed into a run before the stack changes, so a run never
 * mixes colours. A run stores its tag's own colour beside the final one, which lets ApplyBase work
 * out the final colour for a new base without seeing the text again.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>

namespace eng {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array<NamedColor, 11> kNamedColors = {{
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.5f, 0, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
}};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Lowers only `s`, so `prefix` must already be lower case, as the tags and colour names above are.
// `at` must not pass the end of `s`, or the unsigned subtraction wraps round.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
    if (s.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[at + i]) != prefix[i]) return false;
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, 0, b); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A tag with alpha 0.5 over a base alpha of 0.5 comes out at 0.25; the base's red, green and blue
// play no part in a tagged run.
Color Resolve(const TextRun& run, Color base) {
    if (!run.tagged) return base;
    Color c = run.tagColor;
    c.a *= base.a;
    return c;
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 1, so six digits give an opaque colour: #FF8000 becomes 1, 128/255 and 0
        // with alpha 1.
        float channel[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channel[0], channel[1], channel[2], channel[3]};
    }
    for (const NamedColor& n : kNamedColors)
        if (EqualNoCase(value, n.name)) return n.color;
    return std::nullopt;
}

void RichText::Parse(std::string_view text, Color base, std::vector<TextRun>& out) {
    out.clear();
    std::vector<Color> open;  // the colour stack; parsing happens only when a text changes
    std::string pending;

    auto flush = [&] {
        if (pending.empty()) return;
        TextRun run;
        run.tagged = !open.empty();
        if (run.tagged) run.tagColor = open.back();
        run.color = Resolve(run, base);
        TextRun* last = out.empty() ? nullptr : &out.back();
        // Compares the tag's own colour, so "<color=red>a</color><color=red>b</color>" ends up as
        // the single run "ab".
        if (last && last->tagged == run.tagged && (!run.tagged || last->tagColor == run.tagColor)) {
            last->text += pending;
        } else {
            run.text = std::move(pending);
            out.push_back(std::move(run));
        }
        // A moved-from string has unspecified contents, so it is emptied explicitly before more
        // bytes are added.
        pending.clear();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (StartsWithNoCase(text, i, kOpen)) {
                size_t gt = text.find('>', i + kOpen.size());
                if (gt != std::string_view::npos) {
                    // When this fails, only the "<" is taken as text and the scan goes on at the
                    // next byte. In "<color=<color=red>hi" the first "<color=" stays visible and
                    // the inner tag still opens red.
                    if (std::optional<Color> c = ParseColor(text.substr(i + kOpen.size(), gt - i - kOpen.size()))) {
                        flush();
                        open.push_back(*c);
                        i = gt + 1;
                        continue;
                    }
                }
            } else if (!open.empty() && StartsWithNoCase(text, i, kClose)) {
                // Flush comes before the pop because it reads the top of the stack: the gathered
                // text belongs to the colour now closing.
                flush();
                open.pop_back();
                i += kClose.size();
                continue;
            }
        }
        // Tags are ASCII, so copying byte by byte never splits a UTF-8 sequence.
        pending += text[i++];
    }
    flush();
}

std::vector<TextRun> RichText::Parse(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    Parse(text, base, runs);
    return runs;
}

void RichText::ApplyBase(std::vector<TextRun>& runs, Color base) {
    // Starts from the untouched `tagColor` each time, so repeated fades do not compound and a fade
    // to 0 can be undone.
    for (TextRun& r : runs) r.color = Resolve(r, base);
}

std::string RichText::StripTags(std::string_view text) {
    std::string plain;
    for (const TextRun& r : Parse(text)) plain += r.text;
    return plain;
}

}  // namespace eng
