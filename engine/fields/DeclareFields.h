#pragma once
// Declaring a component's scene settings beside the component. A component class gives itself
//   static void DeclareFields(eng::FieldList<MyComponent>& f);
// which adds each field once:
//   f.Add("moveSpeed", &MyComponent::moveSpeed).Range(0, 50);
//   f.Add("mode", &MyComponent::mode);   // an enum: its names from the table beside it
//   f.Add("text", &Label::Text, &Label::SetText);   // through accessors
// and RegisterComponent<MyComponent, ItsBase>("MyComponent") enters it in the type registry
// (the base's own fields come from the base's registration). Private run-time state is not a
// field.
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/fields/FieldCodec.h"

namespace eng {

template <class T>
class FieldList {
public:
    explicit FieldList(TypeInfo& type) : type_(type) {}

    // A public data member; its kind follows from its C++ type.
    template <class M>
    FieldInfo& Add(std::string name, M T::*member) {
        FieldInfo& f = Begin<M>(std::move(name));
        f.get = [member, &f](const Component& self) {
            return FieldCodec<M>::Get(static_cast<const T&>(self).*member, f);
        };
        f.set = [member, &f](Component& self, const FieldValue& v, std::string* why) {
            M value = static_cast<T&>(self).*member;
            if (!FieldCodec<M>::Set(value, v, f, why)) return false;
            static_cast<T&>(self).*member = std::move(value);
            return true;
        };
        return f;
    }
    // A value read by a const getter and written by a setter (which may return false when the
    // value cannot be used, for example content that does not exist).
    template <class G, class S, class R>
    FieldInfo& Add(std::string name, G (T::*getter)() const, R (T::*setter)(S)) {
        using M = std::decay_t<G>;
        FieldInfo& f = Begin<M>(std::move(name));
        f.get = [getter, &f](const Component& self) { return FieldCodec<M>::Get((static_cast<const T&>(self).*getter)(), f); };
        f.set = [setter, &f](Component& self, const FieldValue& v, std::string* why) {
            M value{};
            if (!FieldCodec<M>::Set(value, v, f, why)) return false;
            if constexpr (std::is_same_v<R, bool>) {
                if (!(static_cast<T&>(self).*setter)(std::move(value)))
                    return field_detail::Fail(why, f.kind == FieldKind::Content && v.template Is<std::string>()
                                                       ? std::string("no ") + ToString(f.content) + " named \"" +
                                                             v.template As<std::string>() + "\""
                                                       : std::string("the value cannot be used"));
            } else {
                (static_cast<T&>(self).*setter)(std::move(value));
            }
            return true;
        };
        return f;
    }

private:
    template <class M>
    FieldInfo& Begin(std::string name) {
        // The accessors keep the info's address: the registry's deque never moves it.
        type_.fields.emplace_back();
        FieldInfo& f = type_.fields.back();
        f.name = std::move(name);
        FieldCodec<M>::Describe(f);
        return f;
    }
    TypeInfo& type_;
};

// Enters component T (deriving from Base, or from Component when Base is void) in the type
// registry with its fields; a second call changes nothing.
template <class T, class Base = void>
TypeInfo& RegisterComponent(std::string name) {
    TypeInfo& type = TypeRegistry::Register<T>(std::move(name));
    if (!type.fields.empty() || type.create) return type;
    if constexpr (!std::is_void_v<Base>) TypeRegistry::SetBase<T, Base>();
    if constexpr (!std::is_abstract_v<T>) type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (requires { T::kOneInScene; }) type.oneInScene = T::kOneInScene;
    if constexpr (requires(FieldList<T>& f) { T::DeclareFields(f); }) {
        FieldList<T> list(type);
        T::DeclareFields(list);
    }
    return type;
}

}  // namespace eng
