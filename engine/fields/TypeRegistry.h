#pragma once
// A small registry of our own types: a readable name per registered type, its base, its
// methods (name, whether static, how to invoke it on an object with an argument array) and,
// for components, how to make one and its declared fields (the scene settings). It serves the
// toolkit's method lookup, the scene files and the inspector.
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/fields/FieldInfo.h"

namespace eng {

class Component;

using Args = std::vector<std::any>;

struct MethodInfo {
    std::string name;
    bool isStatic = false;
    bool isPublic = true;
    // Calls the method on `self` (ignored for static methods). Throws std::invalid_argument
    // when the arguments do not fit; whatever the method throws passes through.
    std::function<std::any(void* self, const Args& args)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index id{typeid(void)};
    const TypeInfo* base = nullptr;
    std::vector<MethodInfo> methods;  // declared by this type, in registration order
    std::deque<FieldInfo> fields;     // declared by this type, in declaration order (never moved)
    // Makes a new component of this type with its defaults; empty for types that are not
    // concrete components.
    std::function<std::unique_ptr<Component>()> create;
    // A scene holds at most one of these (a scene manager): the editor offers to add one only
    // while the scene has none. Set for a type that declares `static constexpr bool kOneInScene`.
    bool oneInScene = false;

    // This type's methods followed by those of its bases, nearest base first.
    std::vector<const MethodInfo*> AllMethods() const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    // The fields of the furthest base first, then each nearer one, then this type's own.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    // The value each of AllFields() has on a new component of this type (made once, on first
    // use, inside the running engine). Only for types with `create`.
    const std::vector<FieldValue>& Defaults() const;
    // Whether this type is `other` or derives from it.
    bool IsA(const TypeInfo& other) const;

private:
    mutable std::vector<FieldValue> defaults_;
    mutable bool defaultsMade_ = false;
};

class TypeRegistry {
public:
    // Registers (or returns the already registered) type T under `name`.
    template <class T>
    static TypeInfo& Register(std::string name) {
        return RegisterId(typeid(T), std::move(name));
    }
    // Declares that T derives from B (both registered or to be registered).
    template <class T, class B>
    static void SetBase() {
        SetBaseId(typeid(T), typeid(B));
    }
    template <class T>
    static const TypeInfo* Find() {
        return FindId(typeid(T));
    }
    static const TypeInfo* FindId(std::type_index id);
    static const TypeInfo* FindName(std::string_view name);
    // Every registered type that can be made (a concrete component), sorted by name.
    static std::vector<const TypeInfo*> ComponentTypes();
    // A new component of the registered type of that name with its defaults, or null when no
    // such component type is registered.
    static std::unique_ptr<Component> Create(std::string_view typeName);
    // Readable name of a registered type, or the compiler's demangled name otherwise.
    static std::string NameOf(std::type_index id);

    // Adds an instance method taking no arguments: `void (T::*)()`.
    template <class T>
    static void AddMethod(std::string methodName, void (T::*fn)(), bool isPublic = true) {
        RegisterId(typeid(T), "").methods.push_back(
            {std::move(methodName), false, isPublic, [fn](void* self, const Args& args) -> std::any {
                 CheckArgCount(args, 0);
                 (static_cast<T*>(self)->*fn)();
                 return {};
             }});
    }
    // Adds a method with a free-form invoker.
    template <class T>
    static void AddMethod(MethodInfo method) {
        RegisterId(typeid(T), "").methods.push_back(std::move(method));
    }
    static void CheckArgCount(const Args& args, size_t expected);

    // Registers (or returns) the type with this identity; an empty name keeps the one it has.
    static TypeInfo& RegisterId(std::type_index id, std::string name);

private:
    static void SetBaseId(std::type_index id, std::type_index base);
};

}  // namespace eng
