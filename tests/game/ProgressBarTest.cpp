// Health bars: fill fraction and "current/max" text in the compact number form, and the bare
// fraction that hides the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Scripts/Core/ProgressBar.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {

// Members are initialised in declaration order and each uses ones above it, so the runner that
// supplies the scene has to stay first. Fill and text sit on separate child objects, which lets
// the text be switched off alone.
struct Bar : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& barObj = scene.CreateObject("heroBar");
    SceneObject& fillObj = scene.CreateObject("fill", &barObj.GetTransform());
    SceneObject& textObj = scene.CreateObject("text", &barObj.GetTransform());
    ProgressBar& bar = barObj.AddComponent<ProgressBar>();
    Image& image = fillObj.AddComponent<Image>();
    Label& label = textObj.AddComponent<Label>();

    // The image and label are hooked up before the step, so the bar already has both when its
    // first frame runs.
    void SetUp() override {
        bar.image = &image;
        bar.textBar = &label;
        runner.Step();
    }
};

}  // namespace

TEST_F(Bar, FillAndTextFromCurrentAndMax) {
    struct Case {
        int64_t current, max;
        bool wide;  // through the 64-bit overload
        float fill;
        const char* text;
    };
    // The fill uses the unrounded numbers; only the text is shortened: 12345 gives 12.3K and 1005
    // gives 1.00K, while an even 1000 gives 1K. A max of zero gives a fill of 0. 3000000000 is
    // past int32_t's 2147483647, so its row must be wide.
    const Case cases[] = {
        {7, 10, false, 0.7f, "7/10"},
        {0, 0, false, 0.0f, "0/0"},
        {-1, 10, false, -0.1f, "-1/10"},  // health below zero is passed on unclamped
        {12, 10, false, 1.2f, "12/10"},
        {999, 1000, false, 0.999f, "999/1K"},
        {1005, 12345, false, 1005.0f / 12345.0f, "1.00K/12.3K"},
        {2500000, 3000000000LL, true, 2500000.0f / 3000000000.0f, "2.50M/3B"},
        {5, 0, true, 0.0f, "5/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Hidden before each case, so the active check below proves that SetProgress itself shows
        // the text.
        textObj.SetActive(false);
        if (c.wide)
            bar.SetProgress(c.current, c.max);
        else
            bar.SetProgress(static_cast<int32_t>(c.current), static_cast<int32_t>(c.max));
        EXPECT_FLOAT_EQ(image.fillAmount, c.fill);
        EXPECT_EQ(label.Text(), c.text);
        EXPECT_TRUE(textObj.ActiveSelf()) << "the numbers are shown";
    }
}

TEST_F(Bar, BareFractionHidesTheTextUntilNumbersComeBack) {
    bar.SetProgress(7, 10);
    bar.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
    EXPECT_FALSE(textObj.ActiveSelf());
    EXPECT_EQ(label.Text(), "7/10") << "the text is hidden, not changed";

    bar.SetProgress(1.5f);
    EXPECT_FLOAT_EQ(image.fillAmount, 1.5f) << "passed on unclamped";

    bar.SetProgress(3, 4);
    EXPECT_TRUE(textObj.ActiveSelf());
    EXPECT_FLOAT_EQ(image.fillAmount, 0.75f);
    EXPECT_EQ(label.Text(), "3/4");
}
