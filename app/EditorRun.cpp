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
#include "editor/ui/EditorWindow.h"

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

}  // namespace

int RunEditor(const DuelOptions& options, std::ostream&, std::ostream& err, std::string* whyNoWindow) {
    // The roots are each engine's (below); here only whether there is a content folder at all.
    if (ContentFolder().empty()) {
        err << "duel: content folder 'Resources' not found\n";
        return 1;
    }
    editor::EditorWindowDef def;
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
    def.screenshot = options.screenshotPath;
    def.screenshotAt = options.screenshotAt.value_or(0);
    def.offscreen = options.headless;
    def.dt = options.dt;
    try {
        return editor::RunEditorWindow(def, err, whyNoWindow);
    } catch (const std::exception& e) {
        err << "duel: " << e.what() << "\n";
        return 1;
    }
}

#endif
