// Colour tags of rich text: a table of texts and the runs they give, and the label that caches
// the parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"

using namespace eng;

namespace {

struct WantRun {
    std::string text;
    Color color;
    bool tagged;
};

// The base colour shares no channel value with red or green except alpha, so a run that takes the
// wrong colour cannot pass by accident.
constexpr Color kBase{0.2f, 0.4f, 0.6f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

void ExpectRuns(const std::vector<TextRun>& got, const std::vector<WantRun>& want) {
    // The sizes must match before the loop indexes both lists. ASSERT leaves just this helper, so
    // the calling test carries on after a mismatch.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << "run " << i;
        EXPECT_EQ(got[i].tagged, want[i].tagged) << "run " << i;
        EXPECT_NEAR(got[i].color.r, want[i].color.r, 1e-6) << "run " << i;
        EXPECT_NEAR(got[i].color.g, want[i].color.g, 1e-6) << "run " << i;
        EXPECT_NEAR(got[i].color.b, want[i].color.b, 1e-6) << "run " << i;
        EXPECT_NEAR(got[i].color.a, want[i].color.a, 1e-6) << "run " << i;
    }
}

}  // namespace

TEST(RichTextParse, TextsGiveTheirColouredRuns) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<WantRun> runs;
    };
    // Hex pairs map to channels by dividing by 255: 80 is 128 / 255, about 0.502, and six digits
    // leave alpha at 1. Neighbouring runs with the same colour and tagged state are joined, which
    // is why an empty tag pair between a and b gives the single run "ab". A malformed tag stays in
    // the text as it was typed, and parsing goes on behind it.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"plain", "plain text", {{"plain text", kBase, false}}},
        {"one tag in the middle", "a<color=red>b</color>c", {{"a", kBase, false}, {"b", kRed, true}, {"c", kBase, false}}},
        {"the format numbers use", "<color=green>5</color>/5", {{"5", kGreen, true}, {"/5", kBase, false}}},
        {"eight hex digits", "<color=#FF000080>x</color>", {{"x", {1, 0, 0, 128 / 255.0f}, true}}},
        {"six hex digits, lower case", "<color=#ff8800>x</color>", {{"x", {1, 136 / 255.0f, 0, 1}, true}}},
        {"nested", "<color=red>a<color=#00FF00FF>b</color>c</color>d",
         {{"a", kRed, true}, {"b", kGreen, true}, {"c", kRed, true}, {"d", kBase, false}}},
        {"named, quoted, any case", "<COLOR=\"Blue\">x</Color>", {{"x", {0, 0, 1, 1}, true}}},
        {"unclosed runs to the end", "a<color=red>bc", {{"a", kBase, false}, {"bc", kRed, true}}},
        {"empty tag pair leaves one run", "a<color=red></color>b", {{"ab", kBase, false}}},
        {"same colour twice merges", "<color=red>a</color><color=#FF0000>b</color>", {{"ab", kRed, true}}},
        {"too few hex digits is plain", "<color=#12>x</color>", {{"<color=#12>x</color>", kBase, false}}},
        {"bad hex digit is plain", "<color=#GG0000>x", {{"<color=#GG0000>x", kBase, false}}},
        {"unknown name is plain", "<color=nothing>x", {{"<color=nothing>x", kBase, false}}},
        {"no closing bracket is plain", "a <color=red b", {{"a <color=red b", kBase, false}}},
        {"a close with nothing open is plain", "x</color>y", {{"x</color>y", kBase, false}}},
        {"other tags are plain", "<b>bold</b>", {{"<b>bold</b>", kBase, false}}},
        {"a good tag after a broken one", "<color=re<color=red>x",
         {{"<color=re", kBase, false}, {"x", kRed, true}}},
        {"UTF-8 text is kept whole", "伤害 <color=red>闭上眼睛，仔细听</color> ⇒",
         {{"伤害 ", kBase, false}, {"闭上眼睛，仔细听", kRed, true}, {" ⇒", kBase, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRuns(RichText::Parse(c.text, kBase), c.runs);
    }
}

TEST(RichTextParse, TheBaseAlphaFadesTaggedRunsToo) {
    Color faded = kBase.WithAlpha(0.5f);
    // The base alpha multiplies the tag's own: 0.5 * 128 / 255 is about 0.251. The untagged run
    // simply takes the faded base colour.
    ExpectRuns(RichText::Parse("a<color=#FF000080>b</color>", faded),
               {{"a", faded, false}, {"b", {1, 0, 0, 0.5f * 128 / 255.0f}, true}});
    // StripTags follows the same rule as Parse: a tag that would not colour anything remains
    // visible.
    EXPECT_EQ(RichText::StripTags("<color=red>7</color>/10 <color=#12>"), "7/10 <color=#12>");
}

TEST(RichTextLabel, RunsFollowTheTextAndTheColour) {
    HeadlessRunner runner;
    Label& label = runner.GetScene().CreateObject("text").AddComponent<Label>();
    EXPECT_TRUE(label.Runs().empty());

    label.color = kBase;
    label.SetText("<color=red>7</color>/10");
    ExpectRuns(label.Runs(), {{"7", kRed, true}, {"/10", kBase, false}});
    EXPECT_EQ(label.PlainText(), "7/10");

    // Text in a second call must replace the cached runs of the first, including the tagged one.
    label.SetText("攻击");
    ExpectRuns(label.Runs(), {{"攻击", kBase, false}});

    // A fade changes only the alpha; untagged and tagged runs both follow it.
    label.SetText("a<color=green>b</color>");
    // The result is dropped on purpose: the call fills the cache at full alpha, so the check after
    // SetAlpha fails if stale runs are returned.
    label.Runs();
    label.SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(label.Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(label.color.a, 0.25f);
    ExpectRuns(label.Runs(), {{"a", kBase.WithAlpha(0.25f), false}, {"b", kGreen.WithAlpha(0.25f), true}});

    // The colour is a public member written without a setter, so the label has to notice the
    // change when Runs is next asked for. Green returns to full alpha because white has alpha 1.
    label.color = Color::White();
    ExpectRuns(label.Runs(), {{"a", Color::White(), false}, {"b", kGreen, true}});
}

TEST(RichTextLabel, ClonesKeepTheTextAndGroupsFadeIt) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& tpl = scene.CreateTemplate("popup");
    // The group sits on the template's root and the label on a child, so the clone has to carry
    // both over and the label has to find the group above it.
    tpl.AddComponent<GroupAlpha>().SetAlpha(0.5f);
    SceneObject& textObj = scene.CreateObject("text", &tpl.GetTransform());
    textObj.AddComponent<Label>().SetText("<color=red>躲避</color>");

    SceneObject& copy = scene.Clone(tpl);
    Label* label = copy.GetComponentInChildren<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "<color=red>躲避</color>");
    // The run keeps alpha 1 although the group is at 0.5: the group's fade is reported separately
    // by GroupAlphaFactor and is not baked into the runs.
    ExpectRuns(label->Runs(), {{"躲避", kRed, true}});
    EXPECT_FLOAT_EQ(label->GroupAlphaFactor(), 0.5f);
}
