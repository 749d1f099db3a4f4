#include "app/EditorRun.h"

#include <filesystem>
#include <ostream>

#include "app/AppPaths.h"

#ifndef DUEL_HAS_EDITOR

int RunEditor(const DuelOptions&, std::ostream&, std::ostream& err, std::string*) {
    err << "duel: this build has no editor (it needs the window and Dear ImGui)\n";
    return 1;
}

#else

#include "app/DuelContent.h"
#include "app/EditorFrames.h"
#include "app/FrameLoop.h"
#include "app/StreamTextOut.h"
#include "app/WindowFrameSource.h"
#include "editor/ui/EditorGui.h"
#include "engine/platform/Window.h"

namespace fs = std::filesystem;

namespace {

// The duel's scene file: the checked-in one when the sources are beside the build (a designer's
// saves belong there, not in the build's copy), else the copy in the content folder.
fs::path DefaultScene() {
    const fs::path relative = fs::path("Resources") / "Scenes" / "Duel.scene.json";
#ifdef DUEL_SOURCE_DIR
    std::error_code ec;
    if (fs::is_regular_file(fs::path(DUEL_SOURCE_DIR) / relative, ec)) return fs::path(DUEL_SOURCE_DIR) / relative;
#endif
    return ExecutableDir() / relative;
}

// The window, the editor's interface on it and the frames of the one loop; the interface (and
// its engines) goes before the window: the renderer frees its GL objects in the context.
int RunEditorWindow(const DuelOptions& options, const editor::EditorGuiDef& def, std::ostream& err,
                    std::string* whyNoWindow) {
    eng::WindowDef wd;
    wd.title = "Duel Editor";
    wd.width = 1280;
    wd.height = 720;
    wd.visible = !options.headless;
    std::unique_ptr<eng::Window> window = eng::Window::Open(wd);
    if (!window) {
        if (whyNoWindow) *whyNoWindow = "no window could be opened";
        return eng::kNoWindow;
    }
    int status = 0;
    {
        editor::EditorGui gui(*window, def);
        if (int opened = gui.Open(err)) return opened;
        StreamTextOut errOut(err);
        EditorFrames work(gui, *window, errOut);
        if (!options.screenshotPath.empty()) work.TakeScreenshot(options.screenshotPath, options.screenshotAt.value_or(0));
        WindowFrameSource frames(*window, EditorFrames::WindowFrames(options.headless ? std::optional<float>(options.dt)
                                                                                     : std::nullopt));
        FrameLoop loop(options.dt);
        while (loop.RunFrame(frames, work)) {
        }
        status = work.Status();
    }
    window->Close();
    return status;
}

}  // namespace

int RunEditor(const DuelOptions& options, std::ostream&, std::ostream& err, std::string* whyNoWindow) {
    // The roots are each engine's (below); here only whether there is a content folder at all.
    if (ContentFolder().empty()) {
        err << "duel: content folder 'Resources' not found\n";
        return 1;
    }
    editor::EditorGuiDef def;
    def.scene = options.editScene.empty() ? DefaultScene() : fs::path(options.editScene);
    def.format = editor::SceneFilesFormat();
    // Each engine the editor makes (to open, undo, play, stop) finds the content as the game's
    // does: the content folder, and what the scene files name (components, sprites, sounds,
    // layers).
    def.gameHooks.engineMade = [](eng::Engine&) {
        AddContentRoots();
        SetUpDuelContent();
    };
    def.select = options.editSelect;
    // An offscreen window (screenshots under a virtual display) asks for no sound card.
    def.sound = !options.headless;
    try {
        return RunEditorWindow(options, def, err, whyNoWindow);
    } catch (const std::exception& e) {
        err << "duel: " << e.what() << "\n";
        return 1;
    }
}

#endif
