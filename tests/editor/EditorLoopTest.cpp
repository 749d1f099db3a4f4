// The editor's window on the one frame loop the game's window runs on, in this test program
// itself under a virtual display: the real window, its frames as the editor takes them, the
// editor's interface with the duel open. A close request with unsaved changes keeps the window
// open and asks; once saved, the next one closes it. The engine's screen is the scene view's
// size from the start of every frame, so what the interface computes from it (picking,
// dragging) is in the view's pixels, not the window's. Skipped where there is no xvfb-run, no
// editor in the build, or no OpenGL ES under the virtual display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/DuelProcess.h"

#ifdef DUEL_HAS_EDITOR
#include <GLFW/glfw3.h>

#include "app/EditorFrames.h"
#include "app/FrameLoop.h"
#include "app/StreamTextOut.h"
#include "app/WindowFrameSource.h"
#include "editor/ui/EditorGui.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "support/GameContent.h"
#endif

namespace {

// Set in the process the test runs itself in, under the virtual display.
constexpr const char* kInner = "DUEL_EDITOR_LOOP_INNER";

class EditorLoopTest : public duel_test::DuelProcessTest {
protected:
    EditorLoopTest() : DuelProcessTest("editorloop") {}

    // Outside the virtual display: runs this test again in a process of its own under one and
    // reports how it went. True when the caller is that inner process and should do the work.
    bool InsideDisplay() {
        if (std::getenv(kInner)) return true;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!duel_test::HaveXvfbRun()) {
            skipped_ = "xvfb-run is not installed";
            return false;
        }
        SetProgram(std::filesystem::read_symlink("/proc/self/exe"));
        const duel_test::RunResult r =
            RunUnderXvfb(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name(), 120,
                         std::string("env ") + kInner + "=1");
        if (r.out.find("[  SKIPPED ]") != std::string::npos) skipped_ = "inside the virtual display: " + r.out;
        else if (std::string why = duel_test::NoDisplayReason(r); !why.empty()) skipped_ = why;
        else EXPECT_EQ(r.status, 0) << "stdout: " << r.out << "\nstderr: " << r.err;
        return false;
    }
    std::string skipped_;
};

}  // namespace

#ifndef DUEL_HAS_EDITOR

TEST_F(EditorLoopTest, CloseWithUnsavedChangesAsksAndTheScreenIsTheSceneView) {
    GTEST_SKIP() << "this build has no editor";
}

#else

namespace {

// The window's own frames, with the test's hand on its close button: the window is asked to
// close before frame `closeAt` begins, as the window manager would. Records the engine's screen
// size as the frame begins, which is what the editor's interface works with in that frame.
struct ClosableFrames : FrameSource {
    ClosableFrames(eng::Window& w, const WindowFramesDef& def) : window(w), inner(w, def) {}
    NextFrame Begin() override {
        if (++frame == closeAt) glfwSetWindowShouldClose(window.Handle(), GLFW_TRUE);
        const NextFrame next = inner.Begin();
        screenAtBegin = eng::Camera::ScreenSize();
        return next;
    }
    void Present() override { inner.Present(); }

    eng::Window& window;
    WindowFrameSource inner;
    int frame = 0;
    int closeAt = -1;
    eng::Vec2 screenAtBegin;
};

}  // namespace

TEST_F(EditorLoopTest, CloseWithUnsavedChangesAsksAndTheScreenIsTheSceneView) {
    if (!InsideDisplay()) {
        if (!skipped_.empty()) GTEST_SKIP() << skipped_;
        return;
    }
    eng::WindowDef wd;
    wd.visible = false;
    std::unique_ptr<eng::Window> window = eng::Window::Open(wd);
    if (!window) GTEST_SKIP() << "no window under the virtual display";
    const std::filesystem::path scene = Path("Duel.scene.json");
    std::filesystem::copy_file(DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json", scene);
    const std::string saved = duel_test::ReadFile(scene);
    {
        editor::EditorGuiDef def;
        def.scene = scene;
        def.format = editor::SceneFilesFormat();
        def.gameHooks = GameContentHooks();
        def.sound = false;
        editor::EditorGui gui(*window, def);
        std::ostringstream err;
        ASSERT_EQ(gui.Open(err), 0) << err.str();
        StreamTextOut errOut(err);
        EditorFrames work(gui, *window, errOut);
        ClosableFrames frames(*window, EditorFrames::WindowFrames(1.0f / 60));
        FrameLoop loop(1.0 / 60);

        for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.RunFrame(frames, work)) << loop.StopReason();
        // The scene view's pixels, inside the window's, are the engine's screen: from the
        // start of the frame, and as its picture was drawn.
        const eng::Vec2 fb = window->FramebufferSize();
        const editor::ViewPlacement& view = gui.Placement();
        EXPECT_GT(view.width, 0.3f * fb.x);
        EXPECT_GT(view.height, 0.3f * fb.y);
        EXPECT_LT(view.width, fb.x);
        EXPECT_LT(view.height, fb.y);
        EXPECT_EQ(frames.screenAtBegin, (eng::Vec2{view.width, view.height}));
        EXPECT_EQ(eng::Camera::ScreenSize(), (eng::Vec2{view.width, view.height}));
        EXPECT_EQ(gui.Ui().target.Width(), static_cast<int>(view.width));
        EXPECT_EQ(gui.Ui().target.Height(), static_cast<int>(view.height));

        // Unsaved changes: the close button asks, and the window stays while it does.
        eng::SceneObject* managers = gui.Model().GetScene().FindObject("Managers");
        ASSERT_NE(managers, nullptr);
        ASSERT_TRUE(gui.Model().Rename(*managers, "Managers2"));
        ASSERT_TRUE(gui.Model().Dirty());
        EXPECT_FALSE(gui.DialogOpen());
        frames.closeAt = frames.frame + 1;
        ASSERT_TRUE(loop.RunFrame(frames, work)) << "the run goes on: " << loop.StopReason();
        EXPECT_TRUE(gui.DialogOpen()) << "the designer is asked about the unsaved changes";
        EXPECT_FALSE(window->CloseRequested()) << "the request was taken back";
        ASSERT_TRUE(loop.RunFrame(frames, work));
        EXPECT_TRUE(gui.DialogOpen()) << "and stays asked";
        EXPECT_EQ(duel_test::ReadFile(scene), saved) << "nothing was saved without asking";

        // Saved: the next close request closes the window before its frame.
        ASSERT_TRUE(gui.Model().Save());
        const uint64_t shown = loop.FramesShown();
        frames.closeAt = frames.frame + 1;
        EXPECT_FALSE(loop.RunFrame(frames, work));
        EXPECT_STREQ(loop.StopReason(), "window closed");
        EXPECT_EQ(loop.FramesShown(), shown);
        EXPECT_NE(duel_test::ReadFile(scene), saved);
    }
    window->Close();
}

#endif
