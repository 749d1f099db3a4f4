// Field edits: the inspector's widgets end here.
#include <exception>
#include <vector>

#include "editor/EditorModel.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/FieldInfo.h"
#include "engine/fields/TypeRegistry.h"

namespace editor {

// The checks come first, then the write, then the components are told. A refusal returns false
// with the reason both in the log and, if asked for, in why.
bool EditorModel::SetField(eng::Component& component, const eng::FieldInfo& field, const eng::FieldValue& value,
                           std::string* why) {
    // Text still being typed for this same field is dropped, as this value replaces it; otherwise
    // a later CommitHeld would write it back over.
    if (held_ && held_->field == &field && held_->component.Get() == &component) held_.reset();
    // Fields of an instance are refused in edit mode only; in another mode they can be set.
    if (const std::string from = TemplateOf(component.Owner()); !from.empty() && mode_ == EditorMode::Edit) {
        const std::string reason = field.name + ": the object comes from the template " + from + "; change it there";
        eng::Log::Warning("editor: " + reason);
        if (why) *why = reason;
        return false;
    }
    return EditValue([&] {
        std::string reason;
        if (!field.set(component, value, &reason)) {
            eng::Log::Warning("editor: " + field.name + ": " + reason);
            if (why) *why = field.name + ": " + reason;
            return false;
        }
        // Components answer an edit (a colour applied, a cache rebuilt): the edited one first,
        // then the others of its object, which may follow it (a damage popup takes the colour
        // of its label). One that throws is logged and the edit stays.
        std::vector<eng::Component*> answering{&component};
        // The transform is left out of the others, but it does answer when it is the one that was
        // edited.
        for (eng::Component* other : component.Owner().GetComponents<eng::Component>())
            if (other != &component && other != &component.Owner().GetTransform()) answering.push_back(other);
        // The try is inside the loop, so one component that throws does not keep the rest from
        // being told.
        for (eng::Component* c : answering) {
            try {
                c->ValueEdited();
            } catch (const std::exception& e) {
                eng::Log::Error("editor: " + field.name + " was edited, and " + eng::TypeRegistry::NameOf(typeid(*c)) +
                                " failed to take it: " + e.what());
            }
        }
        return true;
    });
}

// Finds the field by name in the component's real type, then hands over to the overload above,
// which makes all the other checks.
bool EditorModel::SetField(eng::Component& component, std::string_view field, const eng::FieldValue& value,
                           std::string* why) {
    const eng::TypeInfo* type = eng::TypeRegistry::FindId(typeid(component));
    const eng::FieldInfo* info = type ? type->FindField(field) : nullptr;
    if (!info) {
        const std::string reason = eng::TypeRegistry::NameOf(typeid(component)) + " has no field " + std::string(field);
        eng::Log::Warning("editor: " + reason);
        if (why) *why = reason;
        return false;
    }
    return SetField(component, *info, value, why);
}

// --- text being typed ---

void EditorModel::HoldField(eng::Component& component, const eng::FieldInfo& field, eng::FieldValue value) {
    // Typing on in the same field only replaces the held value. Text held for anything else is
    // entered first, since there is room for just one.
    if (held_ && !(held_->field == &field && held_->component.Get() == &component)) CommitHeld();
    held_ = Held{&component, &field, std::move(value), {}, {}};
}

void EditorModel::HoldName(eng::SceneObject& object, std::string name) {
    if (held_ && !(!held_->field && held_->object.Get() == &object)) CommitHeld();
    // The null field marks this as a name; CommitHeld tells the two kinds apart by it.
    held_ = Held{{}, nullptr, {}, &object, std::move(name)};
}

bool EditorModel::CommitHeld() {
    if (!held_) return false;
    // The text is moved out and held_ emptied before it is used: SetField and Rename look at held_
    // themselves and may reset it, which would destroy a value they were still reading.
    Held held = std::move(*held_);
    held_.reset();
    if (held.field) {
        // The component may be gone since the typing began; the text is then dropped and the
        // result is false.
        eng::Component* c = held.component.Get();
        return c && SetField(*c, *held.field, held.value);
    }
    eng::SceneObject* o = held.object.Get();
    return o && Rename(*o, std::move(held.name));
}

}  // namespace editor
