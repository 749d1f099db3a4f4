// The editor's window under a virtual X display: `duel --edit SCENE --screenshot PATH --at S`
// saves the whole window, and the picture holds the panels, the scene drawn by the game's
// renderer in the scene view, and the collider overlay over it. Skipped where there is no
// xvfb-run, no editor in the build, or no OpenGL ES under the virtual display.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "support/DuelProcess.h"

#ifdef DUEL_HAS_EDITOR
#include "engine/images/ImageFile.h"
#endif

namespace {

class EditorScreenshotTest : public duel_test::DuelProcessTest {
protected:
    EditorScreenshotTest() : DuelProcessTest("editshot") {}
};

}  // namespace

#ifndef DUEL_HAS_EDITOR

TEST_F(EditorScreenshotTest, EditorWindowShowsPanelsAndTheScene) { GTEST_SKIP() << "this build has no editor"; }
TEST_F(EditorScreenshotTest, ATemplateOpensAndTheSelectionShowsItsHandles) { GTEST_SKIP() << "this build has no editor"; }

#else

namespace {

constexpr eng::Color kBackground{0.8f, 0.3f, 0.25f, 1};

// A camera with a background no panel has, and two boxes in front of it.
std::string SceneText() {
    eng::RegisterEngineComponents();
    eng::Engine engine;
    eng::Scene& s = engine.GetScene();
    eng::SceneObject& cam = s.CreateObject(eng::Camera::kMainName);
    cam.AddComponent<eng::Camera>().backgroundColor = kBackground;
    cam.GetTransform().SetPosition({0, 0, -10});
    for (float x : {-2.0f, 2.0f}) {
        eng::SceneObject& box = s.CreateObject(x < 0 ? "LeftBox" : "RightBox");
        box.GetTransform().SetPosition({x, 0, 0});
        box.AddComponent<eng::BoxCollider>().size = {2, 2, 2};
    }
    return eng::SaveSceneText(s).value_or("");
}

struct Rgb {
    int r, g, b;
};

Rgb At(const eng::PixelImage& img, int x, int y) {
    const uint8_t* p = img.Row(y) + x * 4;
    return {p[0], p[1], p[2]};
}

// The share of the pixels in a box that `test` accepts.
template <class Test>
double Share(const eng::PixelImage& img, int x0, int y0, int x1, int y1, Test&& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(At(img, x, y));
    return double(n) / (double(x1 - x0) * (y1 - y0));
}

bool Near(Rgb c, Rgb want, int tolerance) {
    return std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) <= tolerance;
}

}  // namespace

TEST_F(EditorScreenshotTest, EditorWindowShowsPanelsAndTheScene) {
    if (!duel_test::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string text = SceneText();
    ASSERT_FALSE(text.empty());
    Write("Boxes.scene.json", text);
    const duel_test::RunResult r = RunUnderXvfb("--edit Boxes.scene.json --screenshot editor.png --at 0.5");
    if (std::string why = duel_test::NoDisplayReason(r); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(r.status, 0) << "stdout: " << r.out << "\nstderr: " << r.err;
    EXPECT_EQ(duel_test::ReadFile(Path("Boxes.scene.json")), text) << "looking saves nothing";

    std::optional<eng::PixelImage> img = eng::LoadPng(Path("editor.png"));
    ASSERT_TRUE(img.has_value());
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);
    const Rgb bg{int(kBackground.r * 255 + 0.5f), int(kBackground.g * 255 + 0.5f), int(kBackground.b * 255 + 0.5f)};

    // The middle of the window is the scene view: the scene's own background, drawn by the
    // game's renderer, with the boxes' green outlines over it.
    const double sceneShare = Share(*img, 300, 120, 880, 500, [&](Rgb c) { return Near(c, bg, 30); });
    EXPECT_GT(sceneShare, 0.6) << "scene background share " << sceneShare;
    const double outline = Share(*img, 300, 120, 880, 500, [](Rgb c) { return c.g > 180 && c.r < 150 && c.b < 170; });
    EXPECT_GT(outline, 0.002) << "collider outline share " << outline;

    // The sides are panels: dark, with light text (the hierarchy's names, the log's counts).
    const double leftDark = Share(*img, 0, 100, 250, 500, [](Rgb c) { return c.r + c.g + c.b < 150; });
    EXPECT_GT(leftDark, 0.7) << "hierarchy panel dark share " << leftDark;
    const double leftText = Share(*img, 0, 80, 250, 200, [](Rgb c) { return c.r + c.g + c.b > 450; });
    EXPECT_GT(leftText, 0.005) << "hierarchy text share " << leftText;
    EXPECT_LT(Share(*img, 930, 100, 1280, 700, [&](Rgb c) { return Near(c, bg, 30); }), 0.01)
        << "the inspector is not the scene";
}

namespace {

// Pixels of the move handles' colours (the red x arm, the green y arm) in a box of the picture.
struct HandlePixels {
    int red = 0, green = 0;
};
HandlePixels CountHandles(const eng::PixelImage& img, int x0, int y0, int x1, int y1) {
    HandlePixels n;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = At(img, x, y);
            n.red += Near(c, {235, 70, 60}, 24);
            n.green += Near(c, {90, 210, 80}, 24);
        }
    return n;
}

}  // namespace

// A template file opens in the editor as its own document (its name in the hierarchy, its
// components in the inspector), and selecting it draws the move handles over the scene view:
// an x arm and a y arm that are not there without a selection.
TEST_F(EditorScreenshotTest, ATemplateOpensAndTheSelectionShowsItsHandles) {
    if (!duel_test::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string text = duel_test::ReadFile(DUEL_SOURCE_DIR "/Resources/Scenes/Templates/DamageText_1.template.json");
    ASSERT_FALSE(text.empty());
    Write("DamageText_1.template.json", text);
    const duel_test::RunResult plain = RunUnderXvfb("--edit DamageText_1.template.json --screenshot plain.png --at 0.5");
    if (std::string why = duel_test::NoDisplayReason(plain); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(plain.status, 0) << "stdout: " << plain.out << "\nstderr: " << plain.err;
    const duel_test::RunResult chosen =
        RunUnderXvfb("--edit DamageText_1.template.json --select DamageText_1 --screenshot handles.png --at 0.5");
    ASSERT_EQ(chosen.status, 0) << "stdout: " << chosen.out << "\nstderr: " << chosen.err;
    EXPECT_EQ(duel_test::ReadFile(Path("DamageText_1.template.json")), text) << "looking saves nothing";

    std::optional<eng::PixelImage> before = eng::LoadPng(Path("plain.png"));
    std::optional<eng::PixelImage> after = eng::LoadPng(Path("handles.png"));
    ASSERT_TRUE(before && after);
    // The scene view, between the hierarchy and the inspector, over the log.
    const HandlePixels none = CountHandles(*before, 270, 80, 910, 540);
    const HandlePixels shown = CountHandles(*after, 270, 80, 910, 540);
    EXPECT_LT(none.red + none.green, 20) << "no selection, no handles";
    EXPECT_GT(shown.red, 150) << "the x arm";
    EXPECT_GT(shown.green, 150) << "the y arm";
    // The template's root is in the hierarchy (light text on the dark panel, top left) in both.
    const double listed = Share(*after, 0, 100, 250, 130, [](Rgb c) { return c.r + c.g + c.b > 450; });
    EXPECT_GT(listed, 0.01) << "hierarchy text share " << listed;

    // The same over the duel: the monster selected adds its arms to the picture.
    const std::string duel = "--edit " DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json";
    const duel_test::RunResult bare = RunUnderXvfb(duel + " --screenshot bare.png --at 0.5");
    const duel_test::RunResult picked = RunUnderXvfb(duel + " --select Monster --screenshot monster.png --at 0.5");
    ASSERT_EQ(bare.status, 0) << "stdout: " << bare.out << "\nstderr: " << bare.err;
    ASSERT_EQ(picked.status, 0) << "stdout: " << picked.out << "\nstderr: " << picked.err;
    std::optional<eng::PixelImage> bareShot = eng::LoadPng(Path("bare.png"));
    std::optional<eng::PixelImage> monsterShot = eng::LoadPng(Path("monster.png"));
    ASSERT_TRUE(bareShot && monsterShot);
    const HandlePixels without = CountHandles(*bareShot, 270, 120, 910, 540);
    const HandlePixels with = CountHandles(*monsterShot, 270, 120, 910, 540);
    EXPECT_GT(with.red - without.red, 150);
    EXPECT_GT(with.green - without.green, 100);
}

#endif
