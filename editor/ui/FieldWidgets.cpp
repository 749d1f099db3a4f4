// The inspector's widgets for declared fields, one per kind: checkbox, number (a slider when it
// has a range), text, enum list, colour picker, vectors, lists of these, and pickers for
// references to objects, components and templates of the scene. Each edit goes through the
// model, which writes the field, runs ValueEdited and records the edit.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "editor/ui/EditorUi.h"
#include "engine/core/Scene.h"
#include "engine/fields/FieldInfo.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/scene/SceneFile.h"

namespace editor {

namespace {

// A widget held down is one undo step (see InspectorPanel.cpp).
void TrackGesture(EditorModel& m) {
    if (ImGui::IsItemActivated()) m.BeginGesture();
    if (ImGui::IsItemDeactivated()) m.EndGesture();
}

std::string RefLabel(const eng::Object* o) {
    if (!o) return "None";
    if (auto* c = dynamic_cast<const eng::Component*>(o)) {
        if (dynamic_cast<const eng::Transform*>(c)) return c->Owner().Name();  // a transform stands for its object
        return c->Owner().Name() + " (" + eng::TypeRegistry::NameOf(typeid(*c)) + ")";
    }
    return o->Name();
}

// What a reference field may point at: the scene's objects, or their components of the field's
// class (templates are picked by name).
std::vector<eng::Object*> RefTargets(EditorModel& m, const eng::FieldInfo& f) {
    std::vector<eng::Object*> out;
    eng::Scene& scene = m.GetScene();
    const eng::TypeInfo* want = eng::TypeRegistry::FindId(f.refType);
    for (size_t i = 0; i < scene.ObjectCount(); ++i) {
        eng::SceneObject* o = scene.ObjectAt(i);
        if (!o) continue;
        if (f.ValueKind() == eng::FieldKind::ObjectRef) {
            out.push_back(o);
            continue;
        }
        for (eng::Component* c : o->GetComponents<eng::Component>()) {
            const eng::TypeInfo* type = eng::TypeRegistry::FindId(typeid(*c));
            if (!want || (type && type->IsA(*want))) out.push_back(c);
        }
    }
    return out;
}

// A name picked from the content list of that kind, narrowed by what is typed at the top of the
// list; "None" clears it. True when the name changed.
bool ContentPicker(EditorUi& ui, const char* label, eng::ContentKind kind, std::string& name) {
    if (!ImGui::BeginCombo(label, name.empty() ? "None" : name.c_str(), ImGuiComboFlags_HeightLarge)) return false;
    if (ImGui::IsWindowAppearing()) {
        ui.contentSearch.clear();
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##search", "Search", &ui.contentSearch);
    bool changed = false;
    if (ImGui::Selectable("None", name.empty()) && !name.empty()) {
        name.clear();
        changed = true;
    }
    for (const std::string& option : ui.model.ContentNames(kind, ui.contentSearch))
        if (ImGui::Selectable(option.c_str(), option == name) && option != name) {
            name = option;
            changed = true;
        }
    ImGui::EndCombo();
    return changed;
}

// A vector dragged component by component.
template <class V, class Drag>
bool VectorWidget(EditorModel& m, const char* label, eng::FieldValue& v, Drag&& drag) {
    V p = v.Is<V>() ? v.As<V>() : V{};
    const bool changed = drag(label, &p.x);
    TrackGesture(m);
    if (changed) v = p;
    return changed;
}

// One value of the field's kind (the element kind for lists). Returns true when it changed `v`.
bool ValueWidget(EditorUi& ui, const eng::FieldInfo& f, const char* label, eng::FieldValue& v) {
    EditorModel& m = ui.model;
    bool changed = false;
    switch (f.ValueKind()) {
        case eng::FieldKind::Bool: {
            bool b = v.Is<bool>() && v.As<bool>();
            if ((changed = ImGui::Checkbox(label, &b))) v = b;
            break;
        }
        case eng::FieldKind::Int: {
            int64_t n = v.Is<int64_t>() ? v.As<int64_t>() : 0;
            if (f.range) {
                const int64_t lo = static_cast<int64_t>(f.range->first), hi = static_cast<int64_t>(f.range->second);
                changed = ImGui::SliderScalar(label, ImGuiDataType_S64, &n, &lo, &hi);
            } else {
                changed = ImGui::DragScalar(label, ImGuiDataType_S64, &n, 0.2f);
            }
            TrackGesture(m);
            if (changed) v = n;
            break;
        }
        case eng::FieldKind::Float: {
            double d = v.Is<double>() ? v.As<double>() : v.Is<int64_t>() ? static_cast<double>(v.As<int64_t>()) : 0;
            if (f.range)
                changed = ImGui::SliderScalar(label, ImGuiDataType_Double, &d, &f.range->first, &f.range->second, "%.3f");
            else
                changed = ImGui::DragScalar(label, ImGuiDataType_Double, &d, 0.01f, nullptr, nullptr, "%.3f");
            TrackGesture(m);
            if (changed) v = d;
            break;
        }
        case eng::FieldKind::Content: {
            std::string name = v.Is<std::string>() ? v.As<std::string>() : std::string();
            if ((changed = ContentPicker(ui, label, f.content, name))) v = name.empty() ? eng::FieldValue() : eng::FieldValue(name);
            break;
        }
        case eng::FieldKind::String: {
            std::string s = v.Is<std::string>() ? v.As<std::string>() : std::string();
            ImGui::InputText(label, &s);
            // Text is entered when the field lets go, so each keystroke is not an undo step;
            // meanwhile the model holds it, so a click elsewhere cannot lose it.
            const bool typing = ImGui::IsItemEdited(), entered = ImGui::IsItemDeactivatedAfterEdit();
            if (typing || entered) v = s;
            if (typing && !entered) ui.typing = true;
            changed = entered;
            break;
        }
        case eng::FieldKind::Enum: {
            const std::string now = v.Is<std::string>() ? v.As<std::string>() : std::string();
            if (ImGui::BeginCombo(label, now.c_str())) {
                for (const auto& [name, value] : f.enumNames)
                    if (ImGui::Selectable(name.c_str(), name == now) && name != now) {
                        v = name;
                        changed = true;
                    }
                ImGui::EndCombo();
            }
            break;
        }
        case eng::FieldKind::Color: {
            eng::Color c = v.Is<eng::Color>() ? v.As<eng::Color>() : eng::Color::White();
            changed = ImGui::ColorEdit4(label, &c.r);
            TrackGesture(m);
            if (changed) v = c;
            break;
        }
        case eng::FieldKind::Vec2:
            changed = VectorWidget<eng::Vec2>(m, label, v, [](const char* l, float* x) { return ImGui::DragFloat2(l, x, 0.02f); });
            break;
        case eng::FieldKind::Vec3:
            changed = VectorWidget<eng::Vec3>(m, label, v, [](const char* l, float* x) { return ImGui::DragFloat3(l, x, 0.02f); });
            break;
        case eng::FieldKind::ObjectRef:
        case eng::FieldKind::ComponentRef: {
            eng::Object* now = v.Is<eng::Object*>() ? v.As<eng::Object*>() : nullptr;
            if (f.content == eng::ContentKind::Template) {
                // Templates by the names of their files, loaded when picked.
                std::string name = RefLabel(now);
                if (name == "None") name.clear();
                if ((changed = ContentPicker(ui, label, eng::ContentKind::Template, name))) {
                    std::string why;
                    eng::SceneObject* t = name.empty() ? nullptr : eng::LoadTemplate(m.GetScene(), name, &why);
                    if (!name.empty() && !t) ui.lastError = why;
                    changed = name.empty() || t;
                    v = t ? eng::FieldValue(static_cast<eng::Object*>(t)) : eng::FieldValue();
                }
                break;
            }
            if (ImGui::BeginCombo(label, RefLabel(now).c_str())) {
                if (ImGui::Selectable("None", now == nullptr) && now) {
                    v = eng::FieldValue();
                    changed = true;
                }
                for (eng::Object* target : RefTargets(m, f)) {
                    ImGui::PushID(target);
                    if (ImGui::Selectable(RefLabel(target).c_str(), target == now) && target != now) {
                        v = target;
                        changed = true;
                    }
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            break;
        }
        case eng::FieldKind::List: break;  // lists of lists are not a kind
    }
    return changed;
}

bool ListWidget(EditorUi& ui, const eng::FieldInfo& f, eng::FieldValue& v) {
    eng::FieldValue::List items = v.Is<eng::FieldValue::List>() ? v.As<eng::FieldValue::List>() : eng::FieldValue::List{};
    bool changed = false;
    if (!ImGui::TreeNode(f.name.c_str(), "%s [%zu]", f.name.c_str(), items.size())) return false;
    for (size_t i = 0; i < items.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        changed |= ValueWidget(ui, f, std::to_string(i).c_str(), items[i]);
        ImGui::SameLine();
        if (ImGui::SmallButton("-")) {
            items.erase(items.begin() + static_cast<long>(i));
            changed = true;
            ImGui::PopID();
            break;
        }
        ImGui::PopID();
    }
    if (ImGui::SmallButton("+")) {
        items.push_back(items.empty() ? eng::FieldValue() : items.back());
        changed = true;
    }
    ImGui::TreePop();
    if (changed) v = std::move(items);
    return changed;
}

}  // namespace

void DrawFields(EditorUi& ui, eng::Component& c) {
    const eng::TypeInfo* type = eng::TypeRegistry::FindId(typeid(c));
    if (!type) return;
    for (const eng::FieldInfo* f : type->AllFields()) {
        eng::FieldValue v = f->get(c);
        ImGui::PushID(f->name.c_str());
        if (!f->heading.empty()) {
            ImGui::Spacing();
            ImGui::TextColored(ImGui::GetStyleColorVec4(ImGuiCol_HeaderActive), "%s", f->heading.c_str());
        }
        ui.typing = false;
        const bool changed = f->kind == eng::FieldKind::List ? ListWidget(ui, *f, v) : ValueWidget(ui, *f, f->name.c_str(), v);
        if (!f->tooltip.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f->tooltip.c_str());
        if (ui.typing) ui.model.HoldField(c, *f, v);
        if (changed) {
            std::string why;
            if (!ui.model.SetField(c, *f, v, &why)) ui.lastError = why;
        }
        ImGui::PopID();
    }
}

}  // namespace editor
