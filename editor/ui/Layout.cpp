#include <imgui.h>

#include "editor/ui/EditorUi.h"

namespace editor {

int PlacePanel(Panel panel) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float top = ImGui::GetFrameHeight();  // under the menu bar
    const float left = 260, right = 360, log = 170;
    const float middle = display.x - left - right;
    const float below = display.y - top;
    ImVec2 pos, size;
    switch (panel) {
        case Panel::Hierarchy: pos = {0, top}, size = {left, below - log}; break;
        case Panel::Inspector: pos = {display.x - right, top}, size = {right, below}; break;
        case Panel::Scene: pos = {left, top}, size = {middle, below - log}; break;
        case Panel::Log: pos = {0, display.y - log}, size = {left + middle, log}; break;
    }
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    return ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
           ImGuiWindowFlags_NoBringToFrontOnFocus;
}

}  // namespace editor
