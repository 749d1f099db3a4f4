// The inspector: the selected object's name, activity and layer, its transform as position,
// Euler angles and scale, then each component with its fields, its command buttons and a
// remove button, and the list of component types to add.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "editor/ui/EditorUi.h"
#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/render/Tilemap.h"

namespace editor {

namespace {

// A widget held down (a drag, a slider) is one undo step: the gesture opens when it becomes
// active and closes when it lets go.
void TrackGesture(EditorModel& m) {
    if (ImGui::IsItemActivated()) m.BeginGesture();
    if (ImGui::IsItemDeactivated()) m.EndGesture();
}

void DrawObjectHeader(EditorModel& m, eng::SceneObject& o) {
    bool active = o.ActiveSelf();
    if (ImGui::Checkbox("##active", &active)) m.SetActive(o, active);
    ImGui::SameLine();
    std::string name = o.Name();
    ImGui::SetNextItemWidth(-60);
    ImGui::InputText("##name", &name);
    // Enter or a click elsewhere enters it; until then the model holds what was typed.
    if (ImGui::IsItemDeactivatedAfterEdit())
        m.Rename(o, name);
    else if (ImGui::IsItemEdited())
        m.HoldName(o, name);
    ImGui::SameLine();
    int layer = o.Layer();
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputInt("##layer", &layer, 0)) m.SetLayer(o, layer);
}

void DrawTransform(EditorModel& m, eng::Transform& t) {
    if (!ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) return;
    eng::Vec3 p = t.LocalPosition(), r = t.LocalEulerAngles(), s = t.LocalScale();
    if (ImGui::DragFloat3("Position", &p.x, 0.05f)) m.SetLocalPosition(t, p);
    TrackGesture(m);
    if (ImGui::DragFloat3("Rotation", &r.x, 0.5f)) m.SetLocalEulerAngles(t, r);
    TrackGesture(m);
    if (ImGui::DragFloat3("Scale", &s.x, 0.01f)) m.SetLocalScale(t, s);
    TrackGesture(m);
}

void DrawBrush(EditorUi& ui, const eng::Tilemap& map) {
    const std::vector<eng::Tile> palette = ui.model.Palette(map);
    ImGui::TextDisabled("Tiles: %zu   brush: %s", map.TileCount(), ui.brush.name.empty() ? "(none)" : ui.brush.name.c_str());
    if (ui.brush.name.empty() && !palette.empty()) ui.brush = palette.front();
    for (const eng::Tile& tile : palette) {
        if (ImGui::RadioButton(tile.name.c_str(), ui.brush.name == tile.name)) ui.brush = tile;
        ImGui::SameLine();
    }
    ImGui::NewLine();
    ImGui::TextDisabled("Paint / Erase in the scene view's toolbar, then drag over cells.");
}

// Returns false once the component was removed (the object's list changed under the walk).
bool DrawComponent(EditorUi& ui, eng::Component& c, size_t index) {
    EditorModel& m = ui.model;
    const std::string type = eng::TypeRegistry::NameOf(typeid(c));
    ImGui::PushID(static_cast<int>(index));
    const bool open = ImGui::CollapsingHeader(type.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    bool alive = true;
    if (open) {
        DrawFields(ui, c);
        if (auto* map = dynamic_cast<eng::Tilemap*>(&c)) DrawBrush(ui, *map);
        const bool editing = m.Mode() == EditorMode::Edit;
        if (!editing) ImGui::BeginDisabled();
        for (const std::string& command : m.Commands(c)) {
            if (ImGui::Button(command.c_str())) m.RunCommand(c, command);
            ImGui::SameLine();
        }
        if (ImGui::SmallButton("Remove component")) alive = !m.RemoveComponent(c);
        if (!editing) ImGui::EndDisabled();
        else ImGui::NewLine();
    }
    ImGui::PopID();
    return alive;
}

// The types that can be added, narrowed by what is typed above them.
void DrawAddComponent(EditorUi& ui, eng::SceneObject& o) {
    EditorModel& m = ui.model;
    ImGui::Separator();
    ImGui::SetNextItemWidth(-1);
    if (!ImGui::BeginCombo("##add", "Add component", ImGuiComboFlags_HeightLarge)) return;
    if (ImGui::IsWindowAppearing()) {
        ui.componentSearch.clear();
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##search", "Search", &ui.componentSearch);
    for (const std::string& name : m.AddableComponents(ui.componentSearch))
        if (ImGui::Selectable(name.c_str())) m.AddComponent(o, name);
    ImGui::EndCombo();
}

}  // namespace

void DrawInspector(EditorUi& ui) {
    EditorModel& m = ui.model;
    const int flags = PlacePanel(ui, Panel::Inspector);
    ImGui::Begin("Inspector", nullptr, flags);
    KeepPanelSize(ui, Panel::Inspector);
    eng::SceneObject* o = m.Selected();
    if (!o) {
        ImGui::TextDisabled("Select an object in the hierarchy or the scene view.");
        ImGui::End();
        return;
    }
    // While playing, values (fields, placement) go to the run and are dropped at Stop; the
    // object's make-up (name, components) is edited only in edit mode.
    const bool editing = m.Mode() == EditorMode::Edit;
    if (!editing) ImGui::TextColored({1, 0.8f, 0.35f, 1}, "Playing: changes here last until Stop.");
    // What a template's instance holds comes from the template's file.
    const std::string from = m.TemplateOf(*o);
    if (!from.empty()) ImGui::TextColored({0.6f, 0.8f, 1, 1}, "From the template %s: open it to change its insides.", from.c_str());
    // Widgets of one object are not those of another: a field being typed into when the
    // selection changes cannot report its text as the new object's.
    ImGui::PushID(reinterpret_cast<void*>(static_cast<uintptr_t>(o->InstanceId())));
    // The field names take a share of the panel that grows with it, so dragging the panel wider
    // gives long names their room.
    ImGui::PushItemWidth(-std::max(130.0f, ImGui::GetWindowWidth() * 0.42f));
    if (!editing) ImGui::BeginDisabled();
    DrawObjectHeader(m, *o);
    if (!editing) ImGui::EndDisabled();
    const bool inside = !from.empty() && o->InstanceOf().empty();
    if (inside) ImGui::BeginDisabled();
    DrawTransform(m, o->GetTransform());
    if (inside) ImGui::EndDisabled();
    if (!from.empty()) ImGui::BeginDisabled();
    // The live components (a removed one stays in the object's list until the frame ends).
    const std::vector<eng::Component*> components = o->GetComponents<eng::Component>();
    for (size_t i = 1; i < components.size(); ++i)
        if (!DrawComponent(ui, *components[i], i)) break;
    if (!editing && from.empty()) ImGui::BeginDisabled();
    if (m.Selected() == o) DrawAddComponent(ui, *o);
    if (!editing || !from.empty()) ImGui::EndDisabled();
    ImGui::PopItemWidth();
    ImGui::PopID();
    ImGui::End();
}

}  // namespace editor
