#pragma once
// The generic value of a declared field: what an inspector reads and writes, and what the
// scene files hold. References travel as raw pointers valid within the call that made them.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace eng {

class Object;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Enum,          // held as the member's name
    Color,
    Vec2,
    Vec3,
    ObjectRef,     // a scene object of the same scene or template (or a template root)
    ComponentRef,  // a component of the same scene or template (or of a template root)
    Content,       // content by name: see ContentKind
    List,          // a list of values of the field's element kind
};

// What a content reference names, or what template a reference field points at.
enum class ContentKind { None, Sprite, AudioClip, AnimationController, Material, Template };

const char* ToString(FieldKind kind);
const char* ToString(ContentKind kind);

struct FieldValue {
    using List = std::vector<FieldValue>;
    // Null (an empty reference or content), bool, integer, float, text (strings, enum names,
    // content names), colour, vectors, a referenced object, or a list.
    std::variant<std::monostate, bool, int64_t, double, std::string, Color, Vec2, Vec3, Object*, List> data;

    FieldValue() = default;
    template <class V>
    FieldValue(V v) : data(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(data); }
    template <class V>
    bool Is() const { return std::holds_alternative<V>(data); }
    template <class V>
    const V& As() const { return std::get<V>(data); }
    bool operator==(const FieldValue& o) const { return data == o.data; }
};

}  // namespace eng
