#pragma once
// Weak handle to an engine object. It reads as empty once the object is destroyed and never
// dangles: every access checks the object's identity first. Copying a handle while a clone
// is being made lets the clone remap handles that point inside the copied tree.
#include <cassert>
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace eng {

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { Assign(o); }
    RefBase(const RefBase& o) : obj_(o.obj_), slot_(o.slot_), gen_(o.gen_) { NoteCopy(); }
    RefBase& operator=(const RefBase& o) {
        obj_ = o.obj_;
        slot_ = o.slot_;
        gen_ = o.gen_;
        return *this;
    }
    ~RefBase() { NoteGone(); }

    // The aliveness test.
    bool Alive() const { return obj_ && Object::IsAlive(slot_, gen_); }
    Object* GetObject() const { return Alive() ? obj_ : nullptr; }
    explicit operator bool() const { return Alive(); }
    void Reset() { obj_ = nullptr; slot_ = gen_ = 0; }

    // Used by the clone machinery only.
    Object* RawTarget() const { return obj_; }
    void Retarget(Object* o) { Assign(o); }

protected:
    void Assign(Object* o) {
        obj_ = o;
        slot_ = o ? o->Slot() : 0;
        gen_ = o ? o->Generation() : 0;
    }

private:
    void NoteCopy();
    void NoteGone();
    Object* obj_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(p) {}
    Ref(T& p) : RefBase(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : RefBase(o) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const {
        T* p = Get();
        assert(p && "use of an empty handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(std::nullptr_t) const { return !Alive(); }
    bool operator==(const T* p) const { return Get() == p; }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return GetObject() == o.GetObject();
    }
};

// Downcast of a handle; empty when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace eng
