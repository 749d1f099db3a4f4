#pragma once
// The editor in a desktop window: the model drawn with Dear ImGui, the scene view drawn by the
// game's own renderer, screenshots of the whole window.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "editor/EditorModel.h"

namespace editor {

struct EditorWindowDef {
    std::filesystem::path scene;          // the file to open
    SceneFormat format;
    EditorModel::Hooks gameHooks;         // what the game does when an engine comes and goes
    std::string select;                   // the object selected at start (by name); empty: none
    std::filesystem::path screenshot;     // empty: none
    float screenshotAt = 0;               // seconds since the window opened
    bool offscreen = false;               // a hidden window stepping fixed frames (screenshots)
    float dt = 1.0f / 60.0f;              // the fixed frame step when offscreen
};

// Runs until the window closes (asking first when there are unsaved changes) or the screenshot
// is saved. Returns the exit status (0, or 1 when the scene could not be opened or the
// screenshot not saved), or eng::kNoWindow with the reason in `whyNoWindow`.
int RunEditorWindow(const EditorWindowDef& def, std::ostream& err, std::string* whyNoWindow = nullptr);

}  // namespace editor
