// The log window: the engine's lines, coloured by level, newest at the bottom.
#include <imgui.h>

#include "editor/ui/EditorUi.h"

namespace editor {

void DrawLog(EditorUi& ui) {
    EditorLog& log = ui.model.LogLines();
    const int flags = PlacePanel(ui, Panel::Log);
    ImGui::Begin("Log", nullptr, flags);
    KeepPanelSize(ui, Panel::Log);
    if (ImGui::SmallButton("Clear")) log.Clear();
    ImGui::SameLine();
    ImGui::TextDisabled("%d info, %d warnings, %d errors", log.Count(eng::LogLevel::Info),
                        log.Count(eng::LogLevel::Warning), log.Count(eng::LogLevel::Error));
    ImGui::Separator();
    // The lines scroll in a child window of their own, so the Clear button and the counts stay in
    // view.
    ImGui::BeginChild("lines");
    for (const eng::LogEntry& e : log.Lines()) {
        const ImVec4 colour = e.level == eng::LogLevel::Error     ? ImVec4(1, 0.45f, 0.4f, 1)
                              : e.level == eng::LogLevel::Warning ? ImVec4(1, 0.85f, 0.35f, 1)
                                                                  : ImGui::GetStyleColorVec4(ImGuiCol_Text);
        // The text goes in as an argument, never as the format, so a percent sign in a log line
        // prints as it is.
        ImGui::TextColored(colour, "[%s] %s", eng::LogLevelName(e.level), e.text.c_str());
    }
    // Follows new lines only while the view is already at the bottom, so scrolling up to read is
    // not undone. It has to come after the loop, because SetScrollHereY aims at the current cursor
    // position.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace editor
