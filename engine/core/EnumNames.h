#pragma once
// The names of an enum's members, written once in a table beside the enum; formatting
// (EnumName), reading (EnumFromName) and the declared fields (FieldList::Add) all read it:
//   enum class EmitMode { Burst, Stream };
//   constexpr eng::EnumMember<EmitMode> kEmitModeNames[] = {{"Burst", EmitMode::Burst}, {"Stream", EmitMode::Stream}};
//   constexpr auto MembersOf(EmitMode) { return std::span(kEmitModeNames); }
// MembersOf is found beside the enum (in its namespace); the argument only picks the table.
#include <concepts>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace eng {

template <class E>
struct EnumMember {
    const char* name;
    E value;
};

// An enum with a table of member names.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { MembersOf(e) } -> std::convertible_to<std::span<const EnumMember<E>>>;
};

template <NamedEnum E>
constexpr std::span<const EnumMember<E>> MembersOfEnum() {
    return MembersOf(E{});
}

// The member's name; empty text for a value that names no member.
template <NamedEnum E>
constexpr const char* EnumName(E value) {
    for (const EnumMember<E>& m : MembersOfEnum<E>())
        if (m.value == value) return m.name;
    return "";
}

// The member of that name, or none.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const EnumMember<E>& m : MembersOfEnum<E>())
        if (name == m.name) return m.value;
    return std::nullopt;
}

}  // namespace eng
