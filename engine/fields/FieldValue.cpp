/*
 * Gives the wording for field and content kinds used inside error messages. The switches have no
 * default, so a compiler can warn about a new kind that lacks a text; "?" is for a value outside
 * the enum.
 */
#include "engine/fields/FieldValue.h"

namespace eng {

const char* ToString(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "a bool";
        case FieldKind::Int: return "an integer";
        case FieldKind::Float: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Enum: return "an enum name";
        case FieldKind::Color: return "a colour [r, g, b, a]";
        case FieldKind::Vec2: return "a vector [x, y]";
        case FieldKind::Vec3: return "a vector [x, y, z]";
        case FieldKind::ObjectRef: return "an object reference";
        case FieldKind::ComponentRef: return "a component reference";
        case FieldKind::Content: return "a content name";
        case FieldKind::List: return "a list";
    }
    return "?";
}

// These texts carry no article, unlike those for FieldKind, because they go in the middle of a
// phrase: no material named "x".
const char* ToString(ContentKind kind) {
    switch (kind) {
        case ContentKind::None: return "content";
        case ContentKind::Sprite: return "sprite";
        case ContentKind::AudioClip: return "sound clip";
        case ContentKind::AnimationController: return "animation controller";
        case ContentKind::Material: return "material";
        case ContentKind::Template: return "template";
    }
    return "?";
}

}  // namespace eng
