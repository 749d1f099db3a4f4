#pragma once
// A declared field of a registered component type: a scene setting that the scene files save
// and the inspector edits. Declared once beside its component (see engine/fields/DeclareFields.h).
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/fields/FieldValue.h"

namespace eng {

class Component;

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int;     // lists: the kind of each element
    ContentKind content = ContentKind::None;    // Content fields (or their list elements); Template for template references
    std::optional<std::pair<double, double>> range;       // numbers: the inspector's bounds, inclusive
    std::vector<std::pair<std::string, int64_t>> enumNames;  // enums: every member's name and value
    std::type_index refType{typeid(void)};      // references: the class the target must be (or derive from)
    // References the component cannot work without: a scene or template that leaves one empty
    // is refused at load. A list needs at least this many entries, each set; 0: may stay empty.
    size_t required = 0;
    std::string heading;                        // the inspector shows it above the field (a group's title)
    std::string tooltip;                        // the inspector shows it when the pointer rests on the field

    // The field's current value on `self` (a component of the declaring type or derived from it).
    std::function<FieldValue(const Component& self)> get;
    // Writes `value` into `self`. Returns false and says why in `why` when the value does not fit
    // (wrong kind, unknown enum name, a reference of the wrong class, missing content); `self`
    // is then unchanged. Does not call ValueEdited: the editor does, after an edit.
    std::function<bool(Component& self, const FieldValue& value, std::string* why)> set;

    // The kind of a single value of this field (the element kind for lists).
    FieldKind ValueKind() const { return kind == FieldKind::List ? elementKind : kind; }
    bool IsReference() const { return ValueKind() == FieldKind::ObjectRef || ValueKind() == FieldKind::ComponentRef; }

    // Chainable refinements used while declaring.
    FieldInfo& Range(double min, double max) {
        range = std::make_pair(min, max);
        return *this;
    }
    // The inspector's title above this field, and its help text.
    FieldInfo& Heading(std::string text) {
        heading = std::move(text);
        return *this;
    }
    FieldInfo& Tooltip(std::string text) {
        tooltip = std::move(text);
        return *this;
    }
    // Marks a string field as naming content of that kind.
    FieldInfo& Content(ContentKind what) {
        kind = FieldKind::Content;
        content = what;
        return *this;
    }
    // Marks a reference (or a list of them: at least `count` entries) as one that must be set.
    FieldInfo& Required(size_t count = 1) {
        required = count;
        return *this;
    }
    // Marks a reference field as pointing at a template (saved by the template's name).
    FieldInfo& Template() {
        content = ContentKind::Template;
        return *this;
    }
};

}  // namespace eng
