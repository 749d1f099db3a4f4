// The content list: sprites as thumbnails, sounds with a play button, templates to place into
// the scene (or open), scene files to open; one search narrows them all.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>

#include "editor/ui/EditorUi.h"
#include "engine/fields/ContentLibrary.h"
#include "engine/platform/GlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace editor {

namespace {

constexpr float kThumb = 48;

// A sprite's picture from the renderer's atlas (rows start at the bottom), or an empty box while
// its texture is not loaded.
void Thumbnail(EditorUi& ui, const eng::Sprite& sprite) {
    // Find may return null, so an engine without this renderer falls through to the empty box as
    // well.
    const eng::GlRenderer* renderer = ui.model.GetEngine().Find<eng::GlRenderer>();
    const eng::TextureRegion* page = renderer ? renderer->FindTexture(sprite.Texture()) : nullptr;
    if (!page || page->texture == 0) {
        // Dummy reserves the cell and becomes the last item, which is what gives the rectangle
        // drawn next its corners. The order of these two calls matters.
        ImGui::Dummy({kThumb, kThumb});
        ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), IM_COL32(120, 120, 120, 255));
        return;
    }
    const eng::Rect uv = sprite.UvRect();
    // The sprite's rectangle is relative to its own texture, and Sub maps it into the region that
    // texture occupies on the page.
    const eng::TextureRegion r = page->Sub(uv.x, uv.y, uv.x + uv.width, uv.y + uv.height);
    const eng::Vec2 size = sprite.Size();
    // Scales the longer side to 48 pixels and keeps the proportions: a size of 2 by 1 gives a fit
    // of 24 and a picture of 48 by 24. The 0.001 prevents a division by zero, and the minimum of 4
    // below keeps very thin sprites visible.
    const float fit = kThumb / std::max({size.x, size.y, 0.001f});
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(r.texture)),
                 {std::max(4.0f, size.x * fit), std::max(4.0f, size.y * fit)}, {r.u0, r.v1}, {r.u1, r.v0});
}

void Sprites(EditorUi& ui) {
    const float width = ImGui::GetContentRegionAvail().x;
    float x = 0;
    for (const std::string& name : ui.model.ContentNames(eng::ContentKind::Sprite, ui.contentSearch)) {
        const std::shared_ptr<eng::Sprite> sprite = eng::ContentLibrary<eng::Sprite>::Find(name);
        if (!sprite) continue;
        // Wraps the thumbnails into rows. Each takes 56 pixels including the gap, so at a width of
        // 200 the third would end at 168 and still fits, while the fourth would reach 224 and
        // starts a new row with x back at 0. The full cell is counted even for a narrower picture.
        if (x > 0 && x + kThumb + 8 < width) ImGui::SameLine();
        else x = 0;
        // The group makes the thumbnail one item, whether picture or empty box, so the hover test
        // after it covers either.
        ImGui::BeginGroup();
        Thumbnail(ui, *sprite);
        ImGui::EndGroup();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
        x += kThumb + 8;
    }
}

void Sounds(EditorUi& ui) {
    for (const std::string& name : ui.model.ContentNames(eng::ContentKind::AudioClip, ui.contentSearch)) {
        // Every row has a button with the same label, and ImGui identifies widgets by label.
        // Pushing the name keeps the rows' buttons apart.
        ImGui::PushID(name.c_str());
        if (ImGui::SmallButton("Play")) ui.model.PreviewSound(name);
        ImGui::SameLine();
        ImGui::TextUnformatted(name.c_str());
        ImGui::PopID();
    }
}

void Templates(EditorUi& ui) {
    // Read once before the loop, so that BeginDisabled and EndDisabled stay paired even if a click
    // changes the model's state midway.
    const bool canPlace = !ui.model.IsTemplate() && ui.model.Mode() == EditorMode::Edit;
    for (const std::string& name : ui.model.ContentNames(eng::ContentKind::Template, ui.contentSearch)) {
        ImGui::PushID(name.c_str());
        if (!canPlace) ImGui::BeginDisabled();
        if (ImGui::SmallButton("Place")) ui.model.PlaceTemplate(name, ui.model.Selected());
        if (!canPlace) ImGui::EndDisabled();
        // A disabled item normally reports no hover. The flag lets the tooltip explain why placing
        // is unavailable.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip(canPlace ? "Into the scene, under the selection" : "Open a scene to place templates");
        ImGui::SameLine();
        if (ImGui::SmallButton("Open")) ui.OpenAsking(eng::Resources::FindFile("Scenes/Templates/" + name + ".template.json"));
        ImGui::SameLine();
        ImGui::TextUnformatted(name.c_str());
        ImGui::PopID();
    }
}

void Scenes(EditorUi& ui) {
    for (const std::filesystem::path& file : ui.model.SceneFiles()) {
        const std::string name = file.filename().string();
        // Matches the file name with its extension, and case counts: "duel" does not find
        // "Duel.json".
        if (!ui.contentSearch.empty() && name.find(ui.contentSearch) == std::string::npos) continue;
        ImGui::PushID(name.c_str());
        if (ImGui::SmallButton("Open")) ui.OpenAsking(file);
        ImGui::SameLine();
        ImGui::TextUnformatted(name.c_str());
        ImGui::PopID();
    }
}

}  // namespace

void DrawContent(EditorUi& ui) {
    const int flags = PlacePanel(ui, Panel::Content);
    const bool shown = ImGui::Begin("Content", nullptr, flags);
    KeepPanelSize(ui, Panel::Content);
    // End is called even when the window is collapsed, because ImGui requires it for every Begin.
    // KeepPanelSize therefore runs before this early exit, while the window is still current.
    if (!shown || !ui.model.HasScene()) {
        ImGui::End();
        return;
    }
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##search", "Search the content", &ui.contentSearch);
    if (ImGui::BeginTabBar("kinds")) {
        // Each label is paired with the function that fills its tab. Only the selected tab's
        // function runs in a frame, so the other lists are not gathered.
        const std::pair<const char*, void (*)(EditorUi&)> tabs[] = {
            {"Sprites", Sprites}, {"Sounds", Sounds}, {"Templates", Templates}, {"Scenes", Scenes}};
        for (const auto& [label, draw] : tabs)
            if (ImGui::BeginTabItem(label)) {
                // The child window scrolls on its own, keeping the search field and tabs in place
                // above a long list. EndChild is due whatever BeginChild returns, unlike
                // EndTabItem.
                ImGui::BeginChild("items");
                draw(ui);
                ImGui::EndChild();
                ImGui::EndTabItem();
            }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

}  // namespace editor
