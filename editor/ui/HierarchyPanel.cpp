// The hierarchy: the scene's objects as a tree, or the objects a search finds. Click selects;
// dragging one onto the middle of a row makes it a child, onto a row's upper or lower edge puts
// it before or after that row (top-level rows too), onto the empty space below: last at top
// level. Delete, Ctrl+D and F2 (rename in place) act on the selection; the context menu does
// the rest.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "editor/ui/EditorUi.h"
#include "engine/core/Scene.h"

namespace editor {

namespace {

constexpr const char* kObjectPayload = "SCENE_OBJECT";

// What the designer asked for while the tree was drawn; done after the walk, since an edit may
// reload the scene under it.
struct Pending {
    enum class Kind { None, Reparent, CreateChild, Duplicate, Delete, MoveUp, MoveDown, Toggle, Rename } kind = Kind::None;
    ObjectPath object;
    ObjectPath target;  // Reparent: the new parent (empty: top level)
    int index = -1;     // Reparent: the place among the new parent's children (-1: last)
    std::string name;   // Rename
};

ObjectPath PayloadPath(const ImGuiPayload& p) {
    const int* ints = static_cast<const int*>(p.Data);
    return ObjectPath(ints, ints + p.DataSize / sizeof(int));
}

// A drop on a row: its upper quarter puts the object before the row, its lower quarter after
// it (unless the row shows its children), the middle under it.
void DropOnRow(EditorUi& ui, eng::SceneObject& row, bool showsChildren, Pending& pending) {
    if (!ImGui::BeginDragDropTarget()) return;
    EditorModel& m = ui.model;
    const float top = ImGui::GetItemRectMin().y, bottom = ImGui::GetItemRectMax().y;
    const float y = ImGui::GetMousePos().y, edge = (bottom - top) * 0.25f;
    if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload(kObjectPayload)) {
        eng::Transform* parent = row.GetTransform().Parent();
        const int at = parent ? row.GetTransform().SiblingIndex() : m.RootIndex(row);
        ObjectPath parentPath = parent ? m.PathOf(parent->Owner()) : ObjectPath{};
        if (y < top + edge)
            pending = {Pending::Kind::Reparent, PayloadPath(*p), parentPath, at, {}};
        else if (y > bottom - edge && !showsChildren)
            pending = {Pending::Kind::Reparent, PayloadPath(*p), parentPath, at + 1, {}};
        else
            pending = {Pending::Kind::Reparent, PayloadPath(*p), m.PathOf(row), -1, {}};
    }
    ImGui::EndDragDropTarget();
}

// The row's name as a text field while it is renamed in place (F2); Enter or a click elsewhere
// renames, Escape leaves the name as it was.
void DrawRenameField(EditorUi& ui, eng::SceneObject& o, Pending& pending) {
    ImGui::SetNextItemWidth(-1);
    if (ui.renameFocus) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##rename", &ui.renameText);
    if (ui.renameFocus) {
        ui.renameFocus = false;
        return;
    }
    if (ImGui::IsKeyPressed(GLFW_KEY_ESCAPE)) {
        ui.renaming.clear();
    } else if (ImGui::IsItemDeactivated()) {
        pending = {Pending::Kind::Rename, ui.model.PathOf(o), {}, -1, ui.renameText};
        ui.renaming.clear();
    }
}

void DrawNode(EditorUi& ui, eng::SceneObject& o, Pending& pending) {
    EditorModel& m = ui.model;
    const eng::Transform& t = o.GetTransform();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth |
                               ImGuiTreeNodeFlags_DefaultOpen * (t.Parent() == nullptr && t.ChildCount() < 12);
    if (t.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (m.Selected() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool renaming = ui.renaming == m.PathOf(o);
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(o.InstanceId())), flags, "%s",
                                        renaming ? "" : o.Name().empty() ? "(unnamed)" : o.Name().c_str());
    if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) m.Select(&o);
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) ui.StartRename(o);

    if (ImGui::BeginDragDropSource()) {
        const ObjectPath path = m.PathOf(o);
        ImGui::SetDragDropPayload(kObjectPayload, path.data(), path.size() * sizeof(int));
        ImGui::Text("%s", o.Name().c_str());
        ImGui::EndDragDropSource();
    }
    DropOnRow(ui, o, open && t.ChildCount() > 0, pending);
    if (renaming) {
        ImGui::SameLine();
        DrawRenameField(ui, o, pending);
    }
    if (ImGui::BeginPopupContextItem()) {
        m.Select(&o);
        auto item = [&](const char* label, Pending::Kind kind, const char* keys = nullptr) {
            if (ImGui::MenuItem(label, keys)) pending = {kind, m.PathOf(o), {}, -1, {}};
        };
        item("Create child", Pending::Kind::CreateChild);
        item("Duplicate", Pending::Kind::Duplicate, "Ctrl+D");
        item("Delete", Pending::Kind::Delete, "Delete");
        if (ImGui::MenuItem("Rename", "F2")) ui.StartRename(o);
        item(o.ActiveSelf() ? "Deactivate" : "Activate", Pending::Kind::Toggle);
        if (t.Parent()) {
            item("Move up", Pending::Kind::MoveUp);
            item("Move down", Pending::Kind::MoveDown);
        }
        ImGui::EndPopup();
    }
    if (!open) return;
    for (size_t i = 0; i < t.ChildCount(); ++i) DrawNode(ui, t.Child(i)->Owner(), pending);
    ImGui::TreePop();
}

void Apply(EditorModel& m, const Pending& p) {
    eng::SceneObject* o = m.Resolve(p.object);
    if (!o) return;
    const int index = o->GetTransform().SiblingIndex();
    switch (p.kind) {
        case Pending::Kind::None: break;
        case Pending::Kind::Reparent: {
            eng::SceneObject* parent = m.Resolve(p.target);
            if (!p.target.empty() && !parent) break;
            // Among its own siblings, the object's old place no longer counts once it moves.
            const bool sameParent = (parent ? &parent->GetTransform() : nullptr) == o->GetTransform().Parent();
            const int now = parent ? index : m.RootIndex(*o);
            m.Reparent(*o, parent, sameParent && p.index > now ? p.index - 1 : p.index);
            break;
        }
        case Pending::Kind::Rename: m.Rename(*o, p.name); break;
        case Pending::Kind::CreateChild: m.CreateEmpty(o); break;
        case Pending::Kind::Duplicate: m.Duplicate(*o); break;
        case Pending::Kind::Delete: m.Delete(*o); break;
        case Pending::Kind::MoveUp: m.SetSiblingIndex(*o, index - 1); break;
        case Pending::Kind::MoveDown: m.SetSiblingIndex(*o, index + 1); break;
        case Pending::Kind::Toggle: m.SetActive(*o, !o->ActiveSelf()); break;
    }
}

}  // namespace

void DrawHierarchy(EditorUi& ui) {
    EditorModel& m = ui.model;
    const int flags = PlacePanel(ui, Panel::Hierarchy);
    const bool shown = ImGui::Begin("Hierarchy", nullptr, flags);
    KeepPanelSize(ui, Panel::Hierarchy);
    if (!shown || !m.HasScene()) {
        ImGui::End();
        return;
    }
    const bool editing = m.Mode() == EditorMode::Edit;
    Pending pending;
    auto onSelection = [&](Pending::Kind kind) {
        if (m.Selected()) pending = {kind, m.PathOf(*m.Selected()), {}, -1, {}};
    };
    if (!editing) ImGui::BeginDisabled();
    if (ImGui::Button("Create")) pending = {Pending::Kind::CreateChild, {}, {}, -1, {}};
    ImGui::SameLine();
    if (ImGui::Button("Duplicate")) onSelection(Pending::Kind::Duplicate);
    ImGui::SameLine();
    if (ImGui::Button("Delete")) onSelection(Pending::Kind::Delete);
    if (!editing) ImGui::EndDisabled();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##search", "Search", &ui.hierarchySearch);
    ImGui::Separator();

    if (!ui.hierarchySearch.empty()) {
        // What the search finds, one row each, with where it sits.
        for (eng::SceneObject* o : m.Search(ui.hierarchySearch)) {
            ImGui::PushID(reinterpret_cast<void*>(static_cast<uintptr_t>(o->InstanceId())));
            if (ImGui::Selectable(o->Name().c_str(), m.Selected() == o)) m.Select(o);
            if (const eng::Transform* parent = o->GetTransform().Parent()) {
                ImGui::SameLine();
                ImGui::TextDisabled("in %s", parent->Owner().Name().c_str());
            }
            ImGui::PopID();
        }
    } else {
        for (eng::SceneObject* root : m.Roots()) DrawNode(ui, *root, pending);
    }
    // The space under the tree takes a dropped object to the top level, last.
    ImGui::Dummy(ImVec2(-1, std::max(20.0f, ImGui::GetContentRegionAvail().y)));
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload(kObjectPayload))
            pending = {Pending::Kind::Reparent, PayloadPath(*p), {}, -1, {}};
        ImGui::EndDragDropTarget();
    }
    // The keys act on the selection wherever the pointer is, but not while text is typed.
    if (editing && !ImGui::GetIO().WantTextInput && m.Selected()) {
        if (ImGui::IsKeyPressed(GLFW_KEY_DELETE)) onSelection(Pending::Kind::Delete);
        if (ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(GLFW_KEY_D)) onSelection(Pending::Kind::Duplicate);
        if (ImGui::IsKeyPressed(GLFW_KEY_F2)) ui.StartRename(*m.Selected());
    }
    ImGui::End();

    if (!editing) return;
    if (pending.kind == Pending::Kind::CreateChild && pending.object.empty() && pending.target.empty()) {
        m.CreateEmpty(nullptr);
        return;
    }
    Apply(m, pending);
}

}  // namespace editor
