/*
 * Tiles the editor's panels over the window under the menu bar and takes back the sizes the user
 * drags. A panel calls PlacePanel just before ImGui::Begin and KeepPanelSize just after it. Both
 * work on ui.panels, so an edge dragged in one panel moves its neighbours when they are next
 * placed. The scene view gets what the others leave.
 */
#include <imgui.h>

#include <algorithm>

#include "editor/ui/EditorUi.h"

namespace editor {

int PlacePanel(EditorUi& ui, Panel panel) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float top = ImGui::GetFrameHeight();  // under the menu bar
    // The designer's sizes, kept inside the window so the scene view keeps some room.
    PanelSizes& s = ui.panels;
    // The inner max keeps the upper limit from dropping below the lower one, which std::clamp does
    // not allow: in a window 250 wide, 40% is 100, so the range becomes 120 to 120.
    s.left = std::clamp(s.left, 120.0f, std::max(120.0f, display.x * 0.4f));
    s.right = std::clamp(s.right, 200.0f, std::max(200.0f, display.x * 0.45f));
    s.bottom = std::clamp(s.bottom, 60.0f, std::max(60.0f, display.y * 0.6f));
    s.logShare = std::clamp(s.logShare, 0.15f, 0.85f);
    // With a display 1280 wide, left 250 and right 300, middle is 730, the bottom row spans 980,
    // and a logShare of 0.5 gives the log 490.
    const float middle = std::max(1.0f, display.x - s.left - s.right);
    const float below = display.y - top;
    const float bottomWidth = s.left + middle, logWidth = bottomWidth * s.logShare;
    ImVec2 pos, size;
    switch (panel) {
        case Panel::Hierarchy: pos = {0, top}, size = {s.left, below - s.bottom}; break;
        case Panel::Inspector: pos = {display.x - s.right, top}, size = {s.right, below}; break;
        case Panel::Scene: pos = {s.left, top}, size = {middle, below - s.bottom}; break;
        case Panel::Log: pos = {0, display.y - s.bottom}, size = {logWidth, s.bottom}; break;
        case Panel::Content: pos = {logWidth, display.y - s.bottom}, size = {bottomWidth - logWidth, s.bottom}; break;
    }
    ImGui::SetNextWindowPos(pos);
    // Set on each call without a condition, so a dragged size lasts only because KeepPanelSize
    // stores it.
    ImGui::SetNextWindowSize(size);
    // The scene view is sized by the panels around it; the others take a drag of their edge.
    const int resize = panel == Panel::Scene ? ImGuiWindowFlags_NoResize : 0;
    return ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus | resize;
}

void KeepPanelSize(EditorUi& ui, Panel panel) {
    const ImVec2 size = ImGui::GetWindowSize();
    const float bottomWidth = ImGui::GetIO().DisplaySize.x - ui.panels.right;
    switch (panel) {
        case Panel::Hierarchy: ui.panels.left = size.x; break;
        case Panel::Inspector: ui.panels.right = size.x; break;
        case Panel::Scene: break;
        case Panel::Log:
            ui.panels.bottom = size.y;
            if (bottomWidth > 0) ui.panels.logShare = size.x / bottomWidth;
            break;
        case Panel::Content: ui.panels.bottom = size.y; break;
    }
}

}  // namespace editor
