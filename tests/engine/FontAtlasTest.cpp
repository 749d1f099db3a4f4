// The font atlas: its description read and checked, text measured and laid out with it, and the
// atlas the build baked (tools/fontbake) holding every character the game's texts use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/FontAtlas.h"
#include "engine/resources/Resources.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

// A small hand-made atlas: 'A' and 'V' with a kerning pair, '?', a space and a descender.
FontAtlasDef SmallAtlas() {
    // The numbers are chosen so results can be worked out by hand: at size 20 one atlas pixel is
    // one unit, at size 40 it is two. Other tests rely on '?' being the third glyph, on 'g'
    // reaching 5 pixels below the baseline (top 10, height 15), and on the space having an advance
    // but no picture.
    FontAtlasDef d;
    d.image = "Fonts/small.png";
    d.width = 64;
    d.height = 32;
    d.pixelHeight = 20;
    d.ascent = 16;
    d.descent = -4;
    d.glyphs = {
        {U'A', 0, 0, 10, 14, 1, 14, 12},
        {U'V', 12, 0, 10, 14, 0.5f, 14, 11},
        {U'?', 24, 0, 8, 14, 1, 14, 9},
        {U' ', 0, 0, 0, 0, 0, 0, 5},
        {U'g', 34, 0, 9, 15, 1, 10, 10},
    };
    // The pair is ordered: V after A moves 2 pixels closer, A after V does not.
    d.kerning = {{U'A', U'V', -2}};
    return d;
}

TEST(FontAtlasLayout, PlacesGlyphsOnTheBaselineWithBearingsAndKerning) {
    auto font = FontAtlas::Create(SmallAtlas());
    TextPen pen;
    std::vector<FontQuad> quads;
    font->Layout("AV g", 40, pen, quads);  // twice the baked size
    ASSERT_EQ(quads.size(), 3u) << "the space draws nothing";
    // A: bearing 1, top 14 above the baseline, 10x14 pixels.
    EXPECT_EQ(quads[0].codepoint, U'A');
    // The left bearing of 1 is doubled. The bottom edge is the top bearing less the height, (14 -
    // 14) * 2 = 0, so the letter stands on the baseline.
    EXPECT_FLOAT_EQ(quads[0].rect.x, 2);
    EXPECT_FLOAT_EQ(quads[0].rect.y, 0);
    EXPECT_FLOAT_EQ(quads[0].rect.width, 20);
    EXPECT_FLOAT_EQ(quads[0].rect.height, 28);
    // V after A: advance 12, kerning -2, bearing 0.5.
    EXPECT_FLOAT_EQ(quads[1].rect.x, (12 - 2 + 0.5f) * 2);
    // g hangs 5 pixels under the baseline.
    EXPECT_FLOAT_EQ(quads[2].rect.y, -10);
    // The pen ends after the last advance, not at the right edge of the last picture: 36 atlas
    // pixels, so 72 units. The space counts here although it gave no quad.
    EXPECT_FLOAT_EQ(pen.at.x, (12 - 2 + 11 + 5 + 10) * 2.0f);
    EXPECT_FLOAT_EQ(font->Measure("AV g", 40).x, pen.at.x);
    // Texture coordinates count from the picture's bottom-left corner.
    EXPECT_FLOAT_EQ(quads[1].uv.x, 12.0f / 64);
    // The description counts y downwards from the top, so V's rows 0 to 14 have their lower edge
    // 18 pixels above the picture's bottom: 18 / 32.
    EXPECT_FLOAT_EQ(quads[1].uv.y, (32.0f - 14) / 32);
    EXPECT_FLOAT_EQ(quads[1].uv.width, 10.0f / 64);
    EXPECT_FLOAT_EQ(quads[1].uv.height, 14.0f / 32);
}

TEST(FontAtlasLayout, NewLinesRunsAndFallback) {
    auto font = FontAtlas::Create(SmallAtlas());
    // A line break goes back to the line start, one font size lower.
    TextPen pen;
    // Both are set because the line break returns to lineStart, not to where the pen happened to
    // begin.
    pen.lineStart = pen.at.x = 100;
    std::vector<FontQuad> quads;
    font->Layout("A\nA", 20, pen, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].rect.x, quads[0].rect.x);
    // Layout's y grows upwards, so the next line has the smaller y.
    EXPECT_FLOAT_EQ(quads[1].rect.y, quads[0].rect.y - 20);
    // The width is that of the widest line, not the last: "AVA" takes 12 - 2 + 11 + 12 = 33 units,
    // the lone "A" 12.
    EXPECT_EQ(font->Measure("AVA\nA", 20).x, font->Measure("AVA", 20).x);
    EXPECT_FLOAT_EQ(font->Measure("A\nA\nA", 30).y, 90);
    // Empty text has no line at all, so its height is 0 and not one font size.
    EXPECT_EQ(font->Measure("", 30).x, 0);
    EXPECT_EQ(font->Measure("", 30).y, 0);

    // Runs continue on one pen, kerning across them.
    TextPen runs;
    std::vector<FontQuad> runQuads;
    font->Layout("A", 20, runs, runQuads);
    // The pen must remember the last character as well as its position. Without it the second run
    // would miss the kerning and end at 23 instead of 21.
    font->Layout("V", 20, runs, runQuads);
    EXPECT_FLOAT_EQ(runs.at.x, font->Measure("AV", 20).x);

    // A character the atlas lacks draws as '?' (malformed UTF-8 too).
    for (std::string text : {"\xE6\x94\xBB", "\xFF"}) {
        // The first text is three bytes of one valid character, the second a byte that cannot
        // begin any. Each must give a single '?', so the fallback counts characters and not bytes.
        SCOPED_TRACE(text);
        std::vector<FontQuad> q;
        TextPen p;
        font->Layout(text, 20, p, q);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].codepoint, U'?');
        // Measure has to take the same fallback as Layout, or text with an unknown character would
        // be given the wrong width.
        EXPECT_FLOAT_EQ(font->Measure(text, 20).x, font->Measure("?", 20).x);
    }
    // Without a '?' an unknown character keeps its place and draws nothing.
    FontAtlasDef bare = SmallAtlas();
    // Removes '?', the third glyph of SmallAtlas; reordering the glyphs there would remove another
    // one.
    bare.glyphs.erase(bare.glyphs.begin() + 2);
    auto noFallback = FontAtlas::Create(bare);
    std::vector<FontQuad> q;
    TextPen p;
    noFallback->Layout("\xE6\x94\xBB", 20, p, q);
    EXPECT_TRUE(q.empty());
    // The width of the gap is left open; the test asks just that the pen moves on.
    EXPECT_GT(p.at.x, 0);
}

TEST(FontAtlasLayout, DecodesUtf8) {
    // A sequence cut short gives one U+FFFD for its two bytes, not two. The stray byte's literal
    // is written in two parts because "\x80A" would read the A as another hex digit.
    struct Case {
        const char* text;
        std::vector<char32_t> expected;
    } cases[] = {
        {"A", {U'A'}},
        {"\xC3\x97", {0xD7}},                       // ×
        {"\xE2\x87\x92", {0x21D2}},                 // ⇒
        {"\xF0\x9F\x98\x80", {0x1F600}},            // four bytes
        {"\xE6\x94", {0xFFFD}},                     // cut short
        {"\x80" "A", {0xFFFD, U'A'}},              // a stray continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string_view s = c.text;
        std::vector<char32_t> got;
        // The loop has no step of its own: NextCodepoint moves i past what it read. It must move
        // even on malformed bytes, or this would not end.
        for (size_t i = 0; i < s.size();) got.push_back(FontAtlas::NextCodepoint(s, i));
        EXPECT_EQ(got, c.expected);
    }
}

nlohmann::json SmallJson() {
    // A valid description with one glyph, from which the rejection cases below each spoil a part.
    // A kerning entry is the first character, the second and the amount.
    return nlohmann::json::parse(R"({"image": "small.png", "width": 64, "height": 32, "pixelHeight": 20,
        "ascent": 16, "descent": -4, "lineGap": 1,
        "glyphs": [{"cp": 65, "x": 0, "y": 0, "w": 10, "h": 14, "left": 1, "top": 14, "advance": 12}],
        "kerning": [[65, 65, -1]], "missing": [9617]})");
}

TEST(FontAtlasParse, ReadsTheDescription) {
    std::string error;
    auto def = FontAtlas::Parse(SmallJson(), "Fonts", &error);
    ASSERT_TRUE(def) << error;
    // The image is named relative to the description, so the folder passed to Parse is put in
    // front of it.
    EXPECT_EQ(def->image, "Fonts/small.png");
    EXPECT_EQ(def->width, 64);
    EXPECT_FLOAT_EQ(def->lineGap, 1);
    ASSERT_EQ(def->glyphs.size(), 1u);
    EXPECT_EQ(def->glyphs[0].codepoint, U'A');
    EXPECT_FLOAT_EQ(def->glyphs[0].advance, 12);
    ASSERT_EQ(def->kerning.size(), 1u);
    EXPECT_FLOAT_EQ(def->kerning[0].amount, -1);
    // The JSON's 9617 is 0x2591.
    EXPECT_EQ(def->missing, std::vector<char32_t>{0x2591});
}

TEST(FontAtlasParse, RejectsMalformedDescriptions) {
    // Several cases are aimed at one mistake in the checks. x = 60 with width 10 ends at 70 in a
    // picture of 64. The width 4294967306 is 2^32 + 10, which cut to 32 bits would be a valid 10.
    // 1e39 is finite as a double but too large for a float. A pixel height of 1e-45 is above zero,
    // yet dividing a font size by it overflows a float.
    struct Case {
        const char* what;
        void (*spoil)(nlohmann::json&);
    } cases[] = {
        {"no image", [](nlohmann::json& j) { j.erase("image"); }},
        {"zero width", [](nlohmann::json& j) { j["width"] = 0; }},
        {"height as text", [](nlohmann::json& j) { j["height"] = "32"; }},
        {"no pixel height", [](nlohmann::json& j) { j.erase("pixelHeight"); }},
        {"negative pixel height", [](nlohmann::json& j) { j["pixelHeight"] = -3; }},
        {"no ascent", [](nlohmann::json& j) { j.erase("ascent"); }},
        {"glyphs not a list", [](nlohmann::json& j) { j["glyphs"] = 5; }},
        {"glyph without advance", [](nlohmann::json& j) { j["glyphs"][0].erase("advance"); }},
        {"glyph with a negative code point", [](nlohmann::json& j) { j["glyphs"][0]["cp"] = -1; }},
        {"glyph past the right edge", [](nlohmann::json& j) { j["glyphs"][0]["x"] = 60; }},
        {"glyph past the bottom", [](nlohmann::json& j) { j["glyphs"][0]["y"] = 20; }},
        {"not an object", [](nlohmann::json& j) { j = nlohmann::json::array(); }},
        // x + w overflows an int and would pass the bounds check
        {"glyph far past the right edge", [](nlohmann::json& j) { j["glyphs"][0]["x"] = 2147483647; j["glyphs"][0]["w"] = 1; }},
        {"glyph width past an int", [](nlohmann::json& j) { j["glyphs"][0]["w"] = 4294967306; }},
        {"glyph position not whole", [](nlohmann::json& j) { j["glyphs"][0]["y"] = 1.5; }},
        {"glyph size as true", [](nlohmann::json& j) { j["glyphs"][0]["h"] = true; }},
        {"pixel height of almost nothing", [](nlohmann::json& j) { j["pixelHeight"] = 1e-45; }},
        {"ascent past a float", [](nlohmann::json& j) { j["ascent"] = 1e39; }},
        {"advance of a million pixels", [](nlohmann::json& j) { j["glyphs"][0]["advance"] = 1e6; }},
        {"picture wider than any GPU takes", [](nlohmann::json& j) { j["width"] = 1000000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy each time, so that a case fails for its own fault and not for one left by
        // the case before.
        nlohmann::json j = SmallJson();
        c.spoil(j);
        std::string error;
        // Wrong types must come back as a refusal with a reason, not as an exception from the JSON
        // library, which would fail the test.
        EXPECT_FALSE(FontAtlas::Parse(j, "", &error));
        EXPECT_FALSE(error.empty());
    }
    // The reason names the glyph and the field.
    nlohmann::json j = SmallJson();
    j["glyphs"][0]["x"] = 2147483647;
    std::string error;
    EXPECT_FALSE(FontAtlas::Parse(j, "", &error));
    // The upper bound in the message is the picture's width.
    EXPECT_EQ(error, "glyph 0 \"x\": 2147483647 is out of range (0 to 64)");
    // A glyph exactly filling the picture is fine, and so is one pixel of height per line.
    j = SmallJson();
    // The far edges are inclusive: 0 + 64 and 0 + 32 equal the picture's size and are accepted.
    j["glyphs"][0]["x"] = 0;
    j["glyphs"][0]["w"] = 64;
    j["glyphs"][0]["h"] = 32;
    j["pixelHeight"] = 1;
    EXPECT_TRUE(FontAtlas::Parse(j, "", &error)) << error;
}

using FontAtlasLoad = EngineTest;

TEST_F(FontAtlasLoad, MissingOrBrokenFilesLogOneLineAndGiveNothing) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "duel_font_atlas_test";
    std::filesystem::create_directories(root / "Fonts");
    // Each stream is a temporary that closes at the end of its statement, so the text is on the
    // disk before Load reads it. This file is cut off in the middle of the JSON; the next is valid
    // JSON that lacks required fields.
    std::ofstream(root / "Fonts" / "broken.json") << "{ \"image\": ";
    std::ofstream(root / "Fonts" / "wrong.json") << R"({"image": "x.png", "width": 8})";
    Resources::AddRoot(root);
    for (const char* file : {"Fonts/none.json", "Fonts/broken.json", "Fonts/wrong.json"}) {
        SCOPED_TRACE(file);
        // A new capture for each file, so the count of one below is that file's own and not a
        // running total.
        LogCapture log;
        EXPECT_EQ(FontAtlas::Load(file), nullptr);
        EXPECT_EQ(log.Entries().size(), 1u);
    }
    Resources::RemoveRoot(root);
    std::filesystem::remove_all(root);
}

// --- the atlas the build baked ---

const std::filesystem::path kBuiltContent = DUEL_BINARY_DIR "/Resources";

// Runs its tests on the atlas in the build folder and skips them when there is none. The engine is
// a member, so it is running before SetUp touches the resource roots and still there when TearDown
// does.
class BakedAtlas : public ::testing::Test {
protected:
    Engine engine_;  // the resource roots are an engine's
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can
        // use font_ without a check. TearDown still runs after a skip, and added_ is then false.
        if (!std::filesystem::is_regular_file(kBuiltContent / FontAtlas::kDefaultFile))
            GTEST_SKIP() << "no font atlas was baked (WenQuanYi Micro Hei is not installed): the game draws no text";
        const auto& roots = Resources::Roots();
        // The root may be in the list already. It is added just when absent, and added_ makes
        // TearDown remove no root that this fixture did not add.
        added_ = std::find(roots.begin(), roots.end(), kBuiltContent) == roots.end();
        if (added_) Resources::AddRoot(kBuiltContent);
        font_ = FontAtlas::Load();
        ASSERT_TRUE(font_);
    }
    void TearDown() override {
        if (added_) Resources::RemoveRoot(kBuiltContent);
    }

    // True when the atlas holds the character or its description lists it as missing from the
    // font. It is weaker than Has: a character can be known and still draw as '?'.
    bool Known(char32_t cp) const {
        const auto& missing = font_->MissingFromFont();
        return font_->Has(cp) || std::find(missing.begin(), missing.end(), cp) != missing.end();
    }

    std::shared_ptr<const FontAtlas> font_;
    bool added_ = false;
};

std::vector<char32_t> Codepoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) out.push_back(FontAtlas::NextCodepoint(s, i));
    return out;
}

// What the screen shows: hints, buttons, title, fail screen, bars and the toolkit's signs.
const char* const kShownTexts[] = {"攻击", "躲避", "射箭", "闭上眼睛，仔细听", "开始", "失败  点击再来一局", "听声辨招",
                                   "射箭 W", "躲避 A", "攻击 D", "10/10", "0123456789", "\xC3\x97", "\xE2\x87\x92",
                                   "Hero Monster Boss"};

TEST_F(BakedAtlas, IsOnePowerOfTwoPictureBesideItsDescription) {
    EXPECT_EQ(font_->ImagePath(), "Fonts/atlas.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(kBuiltContent / font_->ImagePath()));
    // A power of two has a single bit set, so 1024 & 1023 is 0, while 1000 & 999 is not. Zero
    // would pass too, but Parse refuses a zero width.
    for (int side : {font_->Width(), font_->Height()}) EXPECT_EQ(side & (side - 1), 0) << side;
    EXPECT_NEAR(font_->Ascent() - font_->Descent(), font_->PixelHeight(), 0.5f);
    EXPECT_GE(font_->PixelHeight(), 48) << "large enough for the 120-unit title";
}

TEST_F(BakedAtlas, HoldsPrintableAsciiAndEveryShownText) {
    // Stops before 0x7F, which is a control character.
    for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_TRUE(font_->Has(c)) << "U+" << static_cast<uint32_t>(c);
    for (const char* text : kShownTexts)
        for (char32_t cp : Codepoints(text)) EXPECT_TRUE(font_->Has(cp)) << text << ": U+" << std::hex << static_cast<uint32_t>(cp);
}

// The string literals of a C++ source, read apart from comments and character literals.
void LiteralCodepoints(const std::string& src, std::set<char32_t>& out) {
    // Walks the source once, with i on the first character not yet read. Comments are tested
    // before quotes, so an apostrophe in a comment opens no literal, and literals are read whole,
    // so a // inside a string starts no comment.
    for (size_t i = 0; i < src.size();) {
        if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (src.compare(i, 2, "/*") == 0) {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (src[i] == '\'' && i > 0 && std::isdigit(static_cast<unsigned char>(src[i - 1]))) {
            // In 10'000 the mark follows a digit. Taken as an opening quote, it would swallow the
            // code up to the next apostrophe.
            ++i;  // a digit separator
        } else if (src[i] == '"' || src[i] == '\'') {
            // The kind of quote is kept, because an apostrophe inside a string does not end it.
            const char quote = src[i++];
            // The bytes are gathered first and decoded once the literal ends, since a character
            // may be spread over several escapes: "\xC3\x97" is two bytes but one ×.
            std::string bytes;
            while (i < src.size() && src[i] != quote) {
                if (src[i] == '\\' && src[i + 1] == 'x') {
                    bytes += static_cast<char>(std::stoi(src.substr(i + 2, 2), nullptr, 16));
                    i += 4;
                } else if (src[i] == '\\') {
                    // Takes the character after the backslash as it stands. An escaped quote
                    // therefore does not end the literal, and \n adds a plain n.
                    bytes += src[i + 1];
                    i += 2;
                } else {
                    bytes += src[i++];
                }
            }
            ++i;
            // Character literals are read just to get past them. Control characters and U+FFFD,
            // the mark of malformed bytes, are not collected.
            if (quote == '"')
                for (char32_t cp : Codepoints(bytes))
                    if (cp >= 0x20 && cp != 0xFFFD) out.insert(cp);
        } else {
            ++i;
        }
    }
}

TEST_F(BakedAtlas, HoldsEveryCharacterOfTheGameSources) {
    std::set<char32_t> used;
    const std::filesystem::path source = DUEL_SOURCE_DIR;
    int files = 0;
    // Scripts is searched with its subfolders and for headers too; app is read at its top level
    // and for .cpp files alone.
    for (const auto& e : std::filesystem::recursive_directory_iterator(source / "Scripts")) {
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        LiteralCodepoints(text.str(), used);
        ++files;
    }
    for (const auto& e : std::filesystem::directory_iterator(source / "app")) {
        if (e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        LiteralCodepoints(text.str(), used);
        ++files;
    }
    // Guards against a scan that found nothing: with an empty set the loop at the end would pass
    // without checking a character.
    ASSERT_GT(files, 10);
    EXPECT_TRUE(used.count(0x8EB2)) << "the scan sees the hint 躲避";
    EXPECT_TRUE(used.count(0xD7)) << "the scan decodes the escaped ×";
    // Known rather than Has, because a source may use a character that the font itself lacks. The
    // test fails for one that is neither held nor listed as missing.
    for (char32_t cp : used) EXPECT_TRUE(Known(cp)) << "U+" << std::hex << static_cast<uint32_t>(cp) << " is not in the atlas";
}

TEST_F(BakedAtlas, MeasuresGrowWithTheTextAndScaleWithTheSize) {
    for (const char* text : kShownTexts) {
        SCOPED_TRACE(text);
        const std::string s = text;
        float last = 0;
        for (size_t i = 0; i < s.size();) {
            char32_t cp = FontAtlas::NextCodepoint(s, i);
            // NextCodepoint has already moved i, so the prefix ends on a whole character. Cutting
            // inside one would measure a '?' instead.
            float w = font_->Measure(s.substr(0, i), 44).x;
            if (cp == U' ') {
                EXPECT_GE(w, last);
            } else {
                EXPECT_GT(w, last);
            }
            last = w;
        }
        const Vec2 base = font_->Measure(s, 32);
        for (float size : {16.0f, 64.0f, 120.0f}) {
            const Vec2 m = font_->Measure(s, size);
            // The tolerance is a thousandth of the width, so it grows with the size. The height
            // needs no such slack, since these texts are one line and one line is exactly the font
            // size high.
            EXPECT_NEAR(m.x, base.x * size / 32, 1e-3f * m.x);
            EXPECT_FLOAT_EQ(m.y, size);
        }
    }
    // A Chinese character is about as wide as it is tall; a Latin letter narrower.
    const float han = font_->Measure("攻", 100).x, latin = font_->Measure("i", 100).x;
    // Between 85 and 115 units at size 100.
    EXPECT_NEAR(han, 100, 15);
    EXPECT_LT(latin, han / 2);
}

TEST_F(BakedAtlas, LaysOutTheButtonTextInsideItsLineAndThePicture) {
    TextPen pen;
    std::vector<FontQuad> quads;
    font_->Layout("射箭 W", 44, pen, quads);
    // Four characters but three quads, as the space has no picture.
    ASSERT_EQ(quads.size(), 3u);
    for (size_t i = 0; i < quads.size(); ++i) {
        const FontQuad& q = quads[i];
        // The ascent and descent scaled to size 44, with one unit of slack either way for glyph
        // edges that fall on whole pixels.
        const float above = font_->Ascent() * font_->Scale(44) + 1, below = font_->Descent() * font_->Scale(44) - 1;
        EXPECT_GE(q.rect.y, below);
        EXPECT_LE(q.rect.y + q.rect.height, above);
        if (i > 0) {
            EXPECT_GT(q.rect.x, quads[i - 1].rect.x);
        }
        // Coordinates outside 0 to 1 would sample beyond the picture.
        EXPECT_GE(q.uv.x, 0);
        EXPECT_GE(q.uv.y, 0);
        EXPECT_LE(q.uv.x + q.uv.width, 1);
        EXPECT_LE(q.uv.y + q.uv.height, 1);
    }
    EXPECT_FLOAT_EQ(pen.at.x, font_->Measure("射箭 W", 44).x);
    // The rare character falls back to '?'.
    std::vector<FontQuad> rare;
    TextPen p;
    font_->Layout("\xE9\xBE\x98", 44, p, rare);  // 龘, in no text of the game
    ASSERT_EQ(rare.size(), 1u);
    // The quad carries the character drawn, not the one asked for.
    EXPECT_EQ(rare[0].codepoint, U'?');
}

}  // namespace
