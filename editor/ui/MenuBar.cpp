// The menu bar, the play controls and the dialogs (open, save as, unsaved changes on close).
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "editor/ui/EditorUi.h"

namespace editor {

namespace {

// A scene with no file yet cannot be saved in place, so this only raises the flag that makes
// DrawDialogs ask for a path. When a save fails, the reason stays in lastError for the "Failed"
// popup to show.
void SaveOrAsk(EditorUi& ui) {
    if (ui.model.File().empty()) {
        ui.saveAsRequested = true;
        return;
    }
    if (!ui.model.Save(&ui.lastError)) ui.saveFailed = true;
}

// Keys are the window's own key codes in this version of Dear ImGui.
// The scene files beside the open one, to open with one click.
void SceneFilesMenu(EditorUi& ui) {
    const std::filesystem::path folder = ui.model.File().parent_path();
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // A bare file name has an empty parent path, hence the "." fallback. With the error code
    // passed in, a folder that cannot be opened gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The suffix is 11 characters long, and the size must exceed that, so "a.scene.json" (12)
        // is listed while a file named just ".scene.json" is not.
        if (name.size() > 11 && name.compare(name.size() - 11, 11, ".scene.json") == 0) files.push_back(entry.path());
    }
    // Directory iteration has no set order; sorting keeps the menu entries from moving about.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        if (ImGui::MenuItem(f.filename().string().c_str(), nullptr, f == ui.model.File()) && f != ui.model.File())
            ui.OpenAsking(f);
}

void Shortcuts(EditorUi& ui) {
    const ImGuiIO& io = ImGui::GetIO();
    // While a text field has the keyboard these keys belong to it, so Ctrl+Z there does not undo a
    // scene edit.
    if (!io.KeyCtrl || io.WantTextInput) return;
    if (ImGui::IsKeyPressed(GLFW_KEY_Z))
        io.KeyShift ? ui.model.Redo() : ui.model.Undo();
    if (ImGui::IsKeyPressed(GLFW_KEY_Y)) ui.model.Redo();
    if (ImGui::IsKeyPressed(GLFW_KEY_S)) SaveOrAsk(ui);
}

}  // namespace

// The menu items that need a dialog only set flags here; DrawDialogs opens the popups outside the
// menu, since a popup's identity depends on the ID stack where it is opened. Shortcuts runs before
// the early return, so the keys work even when the bar is not drawn.
void DrawMainMenu(EditorUi& ui) {
    EditorModel& m = ui.model;
    Shortcuts(ui);
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("File")) {
        if (ImGui::BeginMenu("Open scene")) {
            SceneFilesMenu(ui);
            ImGui::EndMenu();
        }
        if (ImGui::MenuItem("Open...")) {
            ui.pathInput = m.File().string();
            ui.openRequested = true;
        }
        if (ImGui::MenuItem("Save", "Ctrl+S")) SaveOrAsk(ui);
        if (ImGui::MenuItem("Save As...")) {
            ui.pathInput = m.File().string();
            ui.saveAsRequested = true;
        }
        ImGui::Separator();
        if (ImGui::MenuItem("Quit")) {
            // Unsaved changes turn Quit into a question for DrawDialogs; otherwise ui.quit is set
            // at once.
            if (m.Dirty())
                ui.closeRequested = true;
            else
                ui.quit = true;
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Edit")) {
        if (ImGui::MenuItem("Undo", "Ctrl+Z", false, m.CanUndo())) m.Undo();
        if (ImGui::MenuItem("Redo", "Ctrl+Y", false, m.CanRedo())) m.Redo();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("View")) {
        // Given a pointer, MenuItem flips the flag itself, so its result is not needed.
        ImGui::MenuItem("Colliders", nullptr, &ui.showColliders);
        ImGui::MenuItem("Selection bounds", nullptr, &ui.showBounds);
        if (ImGui::MenuItem("Frame main camera") && m.HasScene()) m.View().FrameScene(m.GetScene());
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

void DrawToolbar(EditorUi& ui) {
    EditorModel& m = ui.model;
    // Read once, so the labels, highlights and choices below agree within the frame even after
    // Play or Stop has been pressed.
    const EditorMode mode = m.Mode();
    auto toggle = [](const char* label, bool on) {
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        const bool pressed = ImGui::Button(label);
        if (on) ImGui::PopStyleColor();
        ImGui::SameLine();
        return pressed;
    };
    if (toggle(mode == EditorMode::Edit ? "Play" : "Stop", mode != EditorMode::Edit))
        mode == EditorMode::Edit ? (void)m.Play() : m.Stop();
    if (toggle("Pause", mode == EditorMode::Paused)) mode == EditorMode::Paused ? m.Resume() : m.Pause();
    if (toggle("Step", false)) {
        m.Pause();
        m.StepFrame();
    }
    ImGui::TextUnformatted("|");
    ImGui::SameLine();
    // The model keeps a handle tool even while Paint or Erase is chosen, so the three handle
    // buttons light up only when ui.tool says handles are in use.
    const bool handles = ui.tool == SceneTool::Handles;
    if (toggle("Move", handles && m.Tool() == HandleTool::Move)) ui.UseHandles(HandleTool::Move);
    if (toggle("Rotate", handles && m.Tool() == HandleTool::Rotate)) ui.UseHandles(HandleTool::Rotate);
    if (toggle("Scale", handles && m.Tool() == HandleTool::Scale)) ui.UseHandles(HandleTool::Scale);
    if (toggle("Paint", ui.tool == SceneTool::Paint)) ui.tool = SceneTool::Paint;
    if (toggle("Erase", ui.tool == SceneTool::Erase)) ui.tool = SceneTool::Erase;
    ImGui::Checkbox("Snap", &m.Snap().on);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Snap moves, turns and scales to the grid; hold Shift to drag freely");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(60);
    // Edits the model's grid step in place; the lower limit of 0.01 stops a drag before it reaches
    // zero.
    ImGui::DragFloat("##grid", &m.Snap().move, 0.01f, 0.01f, 100, "%.2f");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Grid step (world units); turns snap to %.0f degrees, scales to %.1f",
                                                  m.Snap().rotate, m.Snap().scale);
    ImGui::SameLine();
    ImGui::TextUnformatted(mode == EditorMode::Edit ? "editing" : mode == EditorMode::Playing ? "playing" : "paused");
}

void DrawDialogs(EditorUi& ui) {
    EditorModel& m = ui.model;
    // The flags are one-shot requests: each opens its popup once and is then cleared, or a closed
    // dialog would come straight back. The names must match those given to BeginPopupModal below.
    if (ui.openRequested) ImGui::OpenPopup("Open scene");
    if (ui.saveAsRequested) ImGui::OpenPopup("Save scene as");
    if (ui.closeRequested) ImGui::OpenPopup("Unsaved changes");
    if (ui.saveFailed) ImGui::OpenPopup("Failed");
    ui.openRequested = ui.saveAsRequested = ui.closeRequested = ui.saveFailed = false;

    // Shared by Open and Save As: run does the work and returns whether it succeeded. On failure
    // the dialog stays up with lastError in red, so the path can be corrected and tried again.
    auto pathDialog = [&](const char* title, const char* action, auto&& run) {
        if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
        ImGui::SetNextItemWidth(480);
        ImGui::InputText("File", &ui.pathInput);
        if (!ui.lastError.empty()) ImGui::TextColored({1, 0.4f, 0.4f, 1}, "%s", ui.lastError.c_str());
        if (ImGui::Button(action)) {
            ui.lastError.clear();
            if (run()) ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) {
            ui.lastError.clear();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    };
    pathDialog("Open scene", "Open", [&] { return m.Open(ui.pathInput, &ui.lastError); });
    pathDialog("Save scene as", "Save", [&] { return m.SaveAs(ui.pathInput, &ui.lastError); });

    if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // Either the window is closing or another scene is to be opened in its place.
        const bool opening = !ui.pendingOpen.empty();
        // Finishes what the question interrupted, quitting or opening the pending scene. If that
        // open fails, saveFailed brings up the "Failed" popup on the next call, as this call's
        // OpenPopup checks have already run. The pending path is cleared either way, so a later
        // Quit is not mistaken for an open.
        auto leave = [&] {
            ImGui::CloseCurrentPopup();
            if (!opening) {
                ui.quit = true;
                return;
            }
            if (!m.Open(ui.pendingOpen, &ui.lastError)) ui.saveFailed = true;
            ui.pendingOpen.clear();
        };
        ImGui::Text("%s has unsaved changes.", m.File().filename().string().c_str());
        if (!ui.lastError.empty()) ImGui::TextColored({1, 0.4f, 0.4f, 1}, "%s", ui.lastError.c_str());
        if (ImGui::Button("Save first")) {
            ui.lastError.clear();
            // Leaves only after a successful save; otherwise the popup stays with the error shown
            // and the changes are kept.
            if (m.Save(&ui.lastError)) leave();
        }
        ImGui::SameLine();
        if (ImGui::Button(opening ? "Discard changes" : "Close without saving")) leave();
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) {
            // Forgets the pending scene; left set, it would make the next Quit open that scene
            // instead.
            ui.pendingOpen.clear();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopupModal("Failed", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("%s", ui.lastError.c_str());
        if (ImGui::Button("OK")) {
            // Cleared so that the path dialogs, which show the same lastError, do not open with an
            // old message.
            ui.lastError.clear();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

}  // namespace editor
