/*
 * Keeps one TypeInfo per C++ type in a single map keyed by type identity, and answers lookups from
 * it. An entry appears the first time a type is mentioned, even if only as another type's base,
 * and is completed by later registration calls. Base pointers link the entries into chains, which
 * the field, method and IsA queries walk from the derived type upwards. Entries are never removed,
 * so pointers to them can be kept.
 */
#include "engine/fields/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Component.h"

namespace eng {

namespace {
// Types live for the whole run; the map owns them and never moves them.
std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>>& Types() {
    // Being local to the function, the map is built on first use, so registrations that run during
    // static initialisation find it ready.
    static std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> types;
    return types;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, which must go back through free and not delete.
    // If it fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}
}  // namespace

std::vector<const MethodInfo*> TypeInfo::AllMethods() const {
    std::vector<const MethodInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods) out.push_back(&m);
    return out;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    // The walk starts at this type, so its own method hides a base's method of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was collected from this type up to its furthest base, so it is read backwards: for
    // C, B, A the index runs 2, 1, 0 and A's fields come first.
    for (size_t i = chain.size(); i-- > 0;)
        for (const FieldInfo& f : chain[i]->fields) out.push_back(&f);
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const std::vector<FieldValue>& TypeInfo::Defaults() const {
    if (!defaultsMade_ && create) {
        std::unique_ptr<Component> prototype = create();
        // Entry i belongs to AllFields()[i]. The list is made once, so all fields of the type and
        // its bases must be declared before the first call.
        for (const FieldInfo* f : AllFields()) defaults_.push_back(f->get(*prototype));
        defaultsMade_ = true;
    }
    return defaults_;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

std::vector<const TypeInfo*> TypeRegistry::ComponentTypes() {
    std::vector<const TypeInfo*> out;
    for (auto& [id, info] : Types())
        if (info->create) out.push_back(info.get());
    // The map has no useful order, so sorting keeps the list the same from run to run.
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return out;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view typeName) {
    const TypeInfo* t = FindName(typeName);
    return t && t->create ? t->create() : nullptr;
}

TypeInfo& TypeRegistry::RegisterId(std::type_index id, std::string name) {
    auto& types = Types();
    auto it = types.find(id);
    // A type first seen without a name gets its demangled one, and a later call with a name
    // replaces it in the same entry, so base pointers already set stay good.
    if (it == types.end()) {
        auto info = std::make_unique<TypeInfo>();
        info->id = id;
        info->name = name.empty() ? Demangle(id.name()) : std::move(name);
        it = types.emplace(id, std::move(info)).first;
    } else if (!name.empty()) {
        it->second->name = std::move(name);
    }
    return *it->second;
}

void TypeRegistry::SetBaseId(std::type_index id, std::type_index base) {
    // The second RegisterId may grow the map, but `t` stays valid because the map holds pointers
    // to the entries.
    TypeInfo& t = RegisterId(id, "");
    t.base = &RegisterId(base, "");
}

const TypeInfo* TypeRegistry::FindId(std::type_index id) {
    auto& types = Types();
    auto it = types.find(id);
    return it == types.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindName(std::string_view name) {
    for (auto& [id, info] : Types())
        if (info->name == name) return info.get();
    return nullptr;
}

std::string TypeRegistry::NameOf(std::type_index id) {
    if (const TypeInfo* t = FindId(id)) return t->name;
    return Demangle(id.name());
}

void TypeRegistry::CheckArgCount(const Args& args, size_t expected) {
    if (args.size() != expected)
        throw std::invalid_argument("parameter count mismatch: expected " + std::to_string(expected) + ", got " +
                                    std::to_string(args.size()));
}

}  // namespace eng
