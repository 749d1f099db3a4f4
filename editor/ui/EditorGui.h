#pragma once
// The editor in a desktop window: the model drawn with Dear ImGui, the scene view drawn by the
// game's own renderer. It does one frame when asked; the window's frame loop (the
// one the game's window runs on) decides when, and what a close request or a screenshot does.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "editor/EditorModel.h"
#include "editor/ui/EditorUi.h"
#include "editor/ui/ViewInputSource.h"

namespace eng {
class AudioDevice;
class Window;
}  // namespace eng

namespace editor {

struct EditorGuiDef {
    std::filesystem::path scene;   // the file to open
    SceneFormat format;
    EditorModel::Hooks gameHooks;  // what the game does when an engine comes and goes
    std::string select;            // the object selected at start (by name); empty: none
    bool sound = true;             // false: no sound card is asked for (offscreen windows)
};

class EditorGui {
public:
    // Dear ImGui on the window; the model's engines get the window's renderer, sound and input.
    // The window must outlive the interface, its GL context current.
    EditorGui(eng::Window& window, const EditorGuiDef& def);
    ~EditorGui();
    EditorGui(const EditorGui&) = delete;
    EditorGui& operator=(const EditorGui&) = delete;

    // Opens the scene file and selects the object asked for. Returns 0, or 1 after one line
    // on `err`.
    int Open(std::ostream& err);

    // One frame of `dt` real seconds: the panels, the scene drawn at the scene view's size in
    // pixels (which becomes the engine's screen size), the interface drawn into the window,
    // the window's title.
    void Frame(float dt);
    // The window's close button: true lets the window close; with unsaved changes the designer
    // is asked what to do with them, and false keeps the window open meanwhile.
    bool AnswerClose();
    // The designer chose to quit (the menu, or the answer to the unsaved changes).
    bool QuitChosen() const { return ui_.quit; }
    // A dialog waits for the designer's answer (unsaved changes, a file to open or save to).
    bool DialogOpen() const;

    EditorModel& Model() { return model_; }
    const EditorUi& Ui() const { return ui_; }
    // Where the scene view sat in the window's framebuffer in the last frame.
    const ViewPlacement& Placement() const { return placement_; }

private:
    struct ImGuiScope;
    // What each engine the model makes gets from the window.
    void SetUpEngine(eng::Engine& engine);
    bool PreviewSound(const eng::AudioClip& clip);
    EditorModel::Hooks WindowHooks();

    eng::Window& window_;
    EditorGuiDef def_;
    std::unique_ptr<ImGuiScope> imgui_;
    ViewPlacement placement_;
    // A machine without a sound card is told so once, not at every Play.
    bool noSoundCard_;
    std::unique_ptr<eng::AudioDevice> preview_;  // the content list's sounds, made on first use
    bool modelReady_ = false;                    // the model's first engine comes in its making
    EditorModel model_;
    EditorUi ui_;
    std::string title_;
};

}  // namespace editor
