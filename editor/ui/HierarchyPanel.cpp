// The hierarchy: the scene's objects as a tree. Click selects, dragging one onto another makes
// it a child (onto the empty space below: top level), the context menu does the rest.
#include <imgui.h>

#include <string>

#include "editor/ui/EditorUi.h"
#include "engine/core/Scene.h"

namespace editor {

namespace {

constexpr const char* kObjectPayload = "SCENE_OBJECT";

// What the designer asked for while the tree was drawn; done after the walk, since an edit may
// reload the scene under it.
struct Pending {
    enum class Kind { None, Reparent, CreateChild, Duplicate, Delete, MoveUp, MoveDown, Toggle } kind = Kind::None;
    ObjectPath object;
    ObjectPath target;  // Reparent: the new parent (empty: top level)
};

void DrawNode(EditorUi& ui, eng::SceneObject& o, Pending& pending) {
    EditorModel& m = ui.model;
    const eng::Transform& t = o.GetTransform();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth |
                               ImGuiTreeNodeFlags_DefaultOpen * (t.Parent() == nullptr && t.ChildCount() < 12);
    if (t.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (m.Selected() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(o.InstanceId())), flags, "%s",
                                        o.Name().empty() ? "(unnamed)" : o.Name().c_str());
    if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) m.Select(&o);

    if (ImGui::BeginDragDropSource()) {
        const ObjectPath path = m.PathOf(o);
        ImGui::SetDragDropPayload(kObjectPayload, path.data(), path.size() * sizeof(int));
        ImGui::Text("%s", o.Name().c_str());
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload(kObjectPayload)) {
            const int* ints = static_cast<const int*>(p->Data);
            pending = {Pending::Kind::Reparent, ObjectPath(ints, ints + p->DataSize / sizeof(int)), m.PathOf(o)};
        }
        ImGui::EndDragDropTarget();
    }
    if (ImGui::BeginPopupContextItem()) {
        m.Select(&o);
        auto item = [&](const char* label, Pending::Kind kind) {
            if (ImGui::MenuItem(label)) pending = {kind, m.PathOf(o), {}};
        };
        item("Create child", Pending::Kind::CreateChild);
        item("Duplicate", Pending::Kind::Duplicate);
        item("Delete", Pending::Kind::Delete);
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
        case Pending::Kind::Reparent: m.Reparent(*o, m.Resolve(p.target)); break;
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
    const int flags = PlacePanel(Panel::Hierarchy);
    if (!ImGui::Begin("Hierarchy", nullptr, flags) || !m.HasScene()) {
        ImGui::End();
        return;
    }
    const bool editing = m.Mode() == EditorMode::Edit;
    Pending pending;
    if (!editing) ImGui::BeginDisabled();
    if (ImGui::Button("Create")) pending = {Pending::Kind::CreateChild, {}, {}};
    ImGui::SameLine();
    if (ImGui::Button("Duplicate") && m.Selected()) pending = {Pending::Kind::Duplicate, m.PathOf(*m.Selected()), {}};
    ImGui::SameLine();
    if (ImGui::Button("Delete") && m.Selected()) pending = {Pending::Kind::Delete, m.PathOf(*m.Selected()), {}};
    if (!editing) ImGui::EndDisabled();
    ImGui::Separator();

    for (eng::SceneObject* root : m.Roots()) DrawNode(ui, *root, pending);
    // The space under the tree takes a dropped object to the top level.
    ImGui::Dummy(ImVec2(-1, std::max(20.0f, ImGui::GetContentRegionAvail().y)));
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload(kObjectPayload)) {
            const int* ints = static_cast<const int*>(p->Data);
            pending = {Pending::Kind::Reparent, ObjectPath(ints, ints + p->DataSize / sizeof(int)), {}};
        }
        ImGui::EndDragDropTarget();
    }
    ImGui::End();

    if (!editing) return;
    if (pending.kind == Pending::Kind::CreateChild && pending.object.empty()) {
        m.CreateEmpty(nullptr);
        return;
    }
    Apply(m, pending);
}

}  // namespace editor
