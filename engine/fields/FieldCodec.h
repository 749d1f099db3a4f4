/*
 * Each codec turns one C++ type into a field description and moves values between the member and a
 * FieldValue. Describe runs first and fills the FieldInfo, and Get and Set later receive that same
 * FieldInfo, because the enum names, the bounds and the final kind live there rather than in the
 * codec. Set does all its checks before it assigns, so a refused value leaves the member as it was
 * and puts the reason in `why`. The list codec builds on the others by passing its own FieldInfo
 * to the element's codec.
 */
#pragma once
// How a C++ member type maps to a declared field: its kind, and reading and writing it through
// the generic FieldValue. Used by FieldList (DeclareFields.h); a member type without a codec
// here cannot be declared, which the compiler reports.
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/fields/ContentLibrary.h"
#include "engine/fields/FieldInfo.h"
#include "engine/fields/TypeRegistry.h"

namespace eng {

namespace field_detail {
// Returns false whatever it is given, so that a Set can report and leave in one return statement.
// A null `why` means the caller does not want the reason.
inline bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}
inline bool WrongKind(std::string* why, FieldKind want) {
    return Fail(why, std::string("expected ") + ToString(want));
}
// Nine significant digits are enough to tell any two floats apart, and %g drops trailing zeros:
// 0.5 gives "0.5", while 1e39 gives "1e+39". The longest result fits easily in the 32 bytes.
inline std::string ShortNumber(double n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", n);
    return buf;
}
inline bool AllFinite(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}
inline bool AllFinite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool AllFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The declared bounds, when there are any: a value outside them would be saved into a file that
// does not load again.
inline bool InRange(double n, const FieldInfo& f, std::string* why) {
    // Both bounds belong to the range: with 0..1, the values 0 and 1 pass, and 1.5 fails with "1.5
    // is outside 0..1". A field without a range accepts every number here.
    if (!f.range || (n >= f.range->first && n <= f.range->second)) return true;
    return Fail(why, ShortNumber(n) + " is outside " + ShortNumber(f.range->first) + ".." + ShortNumber(f.range->second));
}
}  // namespace field_detail

// The second parameter exists only so that the partial specialisations below can state a condition
// on M. Their conditions do not overlap, so a type matches one codec at most; a new codec must
// keep it that way or the choice becomes ambiguous.
template <class M, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static void Describe(FieldInfo& f) { f.kind = FieldKind::Bool; }
    static FieldValue Get(const bool& m, const FieldInfo&) { return FieldValue(m); }
    static bool Set(bool& m, const FieldValue& v, const FieldInfo&, std::string* why) {
        if (!v.Is<bool>()) return field_detail::WrongKind(why, FieldKind::Bool);
        m = v.As<bool>();
        return true;
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static void Describe(FieldInfo& f) { f.kind = FieldKind::Int; }
    static FieldValue Get(const M& m, const FieldInfo&) { return FieldValue(static_cast<int64_t>(m)); }
    static bool Set(M& m, const FieldValue& v, const FieldInfo& f, std::string* why) {
        if (!v.Is<int64_t>()) return field_detail::WrongKind(why, FieldKind::Int);
        const int64_t n = v.As<int64_t>();
        // The upper limit is compared as unsigned because the maximum of a uint64_t would turn
        // into -1 as an int64_t and refuse every positive number. The n > 0 test keeps negatives
        // out of that comparison, where -5 would become a huge number. For a uint8_t, -1 fails the
        // first test and 300 fails the second, since 300 > 255.
        if (n < static_cast<int64_t>(std::numeric_limits<M>::min()) ||
            (n > 0 && static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<M>::max())))
            return field_detail::Fail(why, "integer out of range: " + std::to_string(n));
        if (!field_detail::InRange(static_cast<double>(n), f, why)) return false;
        m = static_cast<M>(n);
        return true;
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static void Describe(FieldInfo& f) { f.kind = FieldKind::Float; }
    static FieldValue Get(const M& m, const FieldInfo&) { return FieldValue(static_cast<double>(m)); }
    static bool Set(M& m, const FieldValue& v, const FieldInfo& f, std::string* why) {
        double n = 0;
        // An integer is accepted for a float field too, so a 2 written without a decimal point
        // loads as 2.0. The reverse does not hold: the integer codec refuses a double, even 2.0.
        if (v.Is<double>()) n = v.As<double>();
        else if (v.Is<int64_t>()) n = static_cast<double>(v.As<int64_t>());
        else return field_detail::WrongKind(why, FieldKind::Float);
        // Only finite values: an infinity (1e39 in a float) cannot be written as JSON.
        if (!std::isfinite(static_cast<M>(n))) return field_detail::Fail(why, field_detail::ShortNumber(n) + " is not a finite " + FloatName());
        // The bounds are tested on the double as it was given, before it is narrowed to M, so
        // rounding to float cannot change the verdict or the number in the message.
        if (!field_detail::InRange(n, f, why)) return false;
        m = static_cast<M>(n);
        return true;
    }
    static const char* FloatName() { return sizeof(M) == sizeof(float) ? "float" : "double"; }
};

template <>
struct FieldCodec<std::string> {
    static void Describe(FieldInfo& f) { f.kind = FieldKind::String; }
    // Describe sets the kind to String, but FieldInfo::Content can change it to Content
    // afterwards, so the kind has to be looked up at each call. An empty content name reads as
    // null, meaning nothing chosen, while an empty plain string stays a string.
    static FieldValue Get(const std::string& m, const FieldInfo& f) {
        if (m.empty() && f.kind == FieldKind::Content) return FieldValue();
        return FieldValue(m);
    }
    static bool Set(std::string& m, const FieldValue& v, const FieldInfo& f, std::string* why) {
        if (v.IsNull() && f.kind == FieldKind::Content) {  // a content name left empty
            m.clear();
            return true;
        }
        // Null reaches this test only for a field that is not Content, and is refused there.
        if (!v.Is<std::string>()) return field_detail::WrongKind(why, FieldKind::String);
        m = v.As<std::string>();
        return true;
    }
};

// Enums go by member name, from the table beside the enum (engine/core/EnumNames.h).
template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> {
    static void Describe(FieldInfo& f) {
        static_assert(NamedEnum<M>, "an enum field needs a table of member names beside its enum");
        f.kind = FieldKind::Enum;
        // The names are copied into the FieldInfo, so Get, Set and users of the FieldInfo can work
        // from plain strings and integers without knowing the enum type.
        for (const EnumMember<M>& m : MembersOfEnum<M>()) f.enumNames.emplace_back(m.name, static_cast<int64_t>(m.value));
    }
    static FieldValue Get(const M& m, const FieldInfo& f) {
        const auto n = static_cast<int64_t>(m);
        // The search stops at the first match, so when two names share a value, Get gives the one
        // listed first. Set accepts either name.
        for (const auto& [name, value] : f.enumNames)
            if (value == n) return FieldValue(name);
        return FieldValue(std::to_string(n));  // a value without a name; refused when read back
    }
    static bool Set(M& m, const FieldValue& v, const FieldInfo& f, std::string* why) {
        if (!v.Is<std::string>()) return field_detail::WrongKind(why, FieldKind::Enum);
        for (const auto& [name, value] : f.enumNames)
            if (name == v.As<std::string>()) {
                m = static_cast<M>(value);
                return true;
            }
        return field_detail::Fail(why, "no member named \"" + v.As<std::string>() + "\"");
    }
};

// Colours and vectors are held as themselves.
template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_same_v<M, Color> || std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3>>> {
    static constexpr FieldKind kKind = std::is_same_v<M, Color>  ? FieldKind::Color
                                       : std::is_same_v<M, Vec2> ? FieldKind::Vec2
                                                                 : FieldKind::Vec3;
    static void Describe(FieldInfo& f) { f.kind = kKind; }
    static FieldValue Get(const M& m, const FieldInfo&) { return FieldValue(m); }
    static bool Set(M& m, const FieldValue& v, const FieldInfo&, std::string* why) {
        if (!v.Is<M>()) return field_detail::WrongKind(why, kKind);
        const M& in = v.As<M>();
        // A single infinite or NaN part refuses the whole value; nothing is copied part by part.
        if (!field_detail::AllFinite(in)) return field_detail::Fail(why, "every part must be a finite float");
        m = in;
        return true;
    }
};

// A handle to a scene object or a component: the target must be a T (or, for a component,
// an object that has one).
template <class T>
struct FieldCodec<Ref<T>> {
    static void Describe(FieldInfo& f) {
        // Any T other than SceneObject is described as a component reference. The exact class goes
        // into refType, since the kind alone does not tell which component is wanted.
        f.kind = std::is_same_v<T, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
        f.refType = typeid(T);
    }
    static FieldValue Get(const Ref<T>& m, const FieldInfo&) {
        // The pointer is stored as Object*, the one pointer type a FieldValue can hold and the one
        // Set looks for. A handle whose Get() gives null reads as a null value, the same as an
        // empty reference.
        if (T* p = m.Get()) return FieldValue(static_cast<Object*>(p));
        return FieldValue();
    }
    static bool Set(Ref<T>& m, const FieldValue& v, const FieldInfo&, std::string* why) {
        if (v.IsNull()) {
            m = nullptr;
            return true;
        }
        if (!v.Is<Object*>()) return field_detail::WrongKind(why, FieldKind::ObjectRef);
        // The value carries only an Object*, so the real class is checked at run time. A direct
        // match wins, and the object's components are searched only when the cast fails. An
        // Object* that is itself null is not a null value: it finds no T and is refused, whereas a
        // null FieldValue clears the handle.
        T* p = dynamic_cast<T*>(v.As<Object*>());
        // A component reference given an object takes that object's first T.
        if constexpr (std::is_base_of_v<Component, T>)
            if (auto* o = dynamic_cast<SceneObject*>(v.As<Object*>()); o && !p) p = o->GetComponent<T>();
        if (!p) return field_detail::Fail(why, "the target is not a " + TypeRegistry::NameOf(typeid(T)));
        m = p;
        return true;
    }
};

// Shared content found by name (sprites, clips, materials).
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::void_t<decltype(ContentTraits<std::remove_const_t<T>>::kind)>> {
    using Item = std::remove_const_t<T>;
    // This codec applies only when ContentTraits has a `kind` for the item, so a shared_ptr to
    // anything else has no codec. Item drops the const, which lets shared_ptr<const X> and
    // shared_ptr<X> use the same traits and library.
    static void Describe(FieldInfo& f) {
        f.kind = FieldKind::Content;
        f.content = ContentTraits<Item>::kind;
    }
    static FieldValue Get(const std::shared_ptr<T>& m, const FieldInfo&) {
        if (!m) return FieldValue();
        return FieldValue(ContentTraits<Item>::NameOf(*m));
    }
    static bool Set(std::shared_ptr<T>& m, const FieldValue& v, const FieldInfo&, std::string* why) {
        if (v.IsNull()) {
            m = nullptr;
            return true;
        }
        if (!v.Is<std::string>()) return field_detail::WrongKind(why, FieldKind::Content);
        // Get writes out only the name, so reading it back depends on the library finding an item
        // under that name. The result is held in `found` first, so that an unknown name does not
        // clear the current content.
        std::shared_ptr<Item> found = ContentLibrary<Item>::Find(v.As<std::string>());
        if (!found)
            return field_detail::Fail(why, std::string("no ") + ToString(ContentKind(ContentTraits<Item>::kind)) +
                                               " named \"" + v.As<std::string>() + "\"");
        m = std::move(found);
        return true;
    }
};

// A list of any of the above; a bad element leaves the list unchanged.
template <class E>
struct FieldCodec<std::vector<E>> {
    static void Describe(FieldInfo& f) {
        // The element's codec describes the field as if it were a single value, filling in enum
        // names, reference class or content kind as needed. Its kind must then be saved before it
        // is overwritten: for a vector of float, kind goes from Float to List and elementKind
        // keeps Float.
        FieldCodec<E>::Describe(f);
        f.elementKind = f.kind;
        f.kind = FieldKind::List;
    }
    static FieldValue Get(const std::vector<E>& m, const FieldInfo& f) {
        FieldValue::List out;
        out.reserve(m.size());
        for (const E& e : m) out.push_back(FieldCodec<E>::Get(e, f));
        return FieldValue(std::move(out));
    }
    static bool Set(std::vector<E>& m, const FieldValue& v, const FieldInfo& f, std::string* why) {
        if (!v.Is<FieldValue::List>()) return field_detail::WrongKind(why, FieldKind::List);
        const FieldValue::List& in = v.As<FieldValue::List>();
        // Elements are converted into a separate list that replaces the member only when all have
        // passed. The bounds apply to each element: with 0..1, the list [0.5, 2] fails at index 1
        // with "element 1: 2 is outside 0..1", and the 0.5 already converted is thrown away with
        // `out`.
        std::vector<E> out(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            std::string elementWhy;
            if (!FieldCodec<E>::Set(out[i], in[i], f, &elementWhy))
                return field_detail::Fail(why, "element " + std::to_string(i) + ": " + elementWhy);
        }
        m = std::move(out);
        return true;
    }
};

}  // namespace eng
