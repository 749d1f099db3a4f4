#pragma once
// Components: the pieces attached to a scene object. Every step of the frame is a virtual hook
// here; the scene calls them in the order written down in Scene.h.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

class SceneObject;
class Transform;
class Collider;

// One identity per component class: an address compared instead of a cast.
using ComponentTypeId = const void*;
template <class T>
ComponentTypeId ComponentTypeIdOf() {
    static const char id = 0;
    return &id;
}

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);  // copies fields; owner and step bookkeeping start fresh
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    bool HasOwner() const { return owner_ != nullptr; }
    Transform& GetTransform() const;

    // Whether the steps run; a disabled component still wakes once its object is active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool ActiveAndEnabled() const;
    // Destroyed and waiting for the end of the frame to be freed.
    bool Destroyed() const { return destroyed_; }

    // Copies this component with all its fields (a clone of the owning tree calls it).
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    // Whether this component is of the class with that id or derives from it (see Typed).
    virtual bool IsOfType(ComponentTypeId id) const { return id == ComponentTypeIdOf<Component>(); }

    // --- frame steps, in frame order ---
    virtual void Wake() {}          // once, when first active (at once when added to a running scene)
    virtual void OnEnabled() {}     // each time it becomes active and enabled
    virtual void OnDisabled() {}    // each time it stops being active and enabled
    virtual void FirstFrame() {}    // once, before its first per-frame step
    virtual void Step() {}          // every frame
    virtual void AfterStep() {}     // every frame, after the tweens
    virtual void TriggerEnter(Collider&) {}  // another collider began to overlap this object's trigger
    virtual void TriggerExit(Collider&) {}   // that overlap ended
    virtual void BeforeRender() {}  // before an object with a visible renderer is drawn
    virtual void DrawImmediate() {} // the immediate-mode drawing pass
    virtual void ValueEdited() {}   // the editor changed a field
    virtual void OnDestroyed() {}   // just before the component goes away

    // Components that also act while the scene is being edited.
    virtual bool RunsInEditMode() const { return false; }
    // Renderers make their object take part in the before-render step.
    virtual bool IsRenderer() const { return false; }
    // Renderers: whether it would be drawn this frame.
    virtual bool Visible() const { return false; }
    // Components that fade their object and everything below it (the interface's alpha
    // groups): the factor, 0..1. Whoever changes it calls SceneObject::InvalidateInheritedAlpha.
    virtual float SubtreeAlpha() const { return 1; }

    // The per-frame steps a component class overrides; the scene calls no other. Behaviour
    // works them out from the class; a class outside it takes every step.
    enum StepBit : unsigned {
        kFirstFrameStep = 1u << 0,
        kStepStep = 1u << 1,
        kAfterStepStep = 1u << 2,
        kBeforeRenderStep = 1u << 3,
        kDrawImmediateStep = 1u << 4,
        kEveryStep = (1u << 5) - 1,
    };
    virtual unsigned OverriddenSteps() const { return kEveryStep; }
    // The class OverriddenSteps was worked out for (checked against the real class in debug builds).
    virtual const std::type_info& StepsWorkedOutFor() const { return typeid(*this); }

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    unsigned steps_ = kEveryStep;  // OverriddenSteps(), read once when attached
    bool enabled_ = true;
    bool woken_ = false;
    bool enabledCalled_ = false;  // OnEnabled ran and OnDisabled not yet
    bool started_ = false;
    bool destroyed_ = false;
};

// Names `Self` among the classes a component is of, so SceneObject::GetComponent<Self> finds it
// and what derives from it. Every component class derives through it (Behaviour does), abstract
// bases (a renderer, a collider) directly.
template <class Self, class Base = Component>
class Typed : public Base {
public:
    using Base::Base;
    using TypedAs = Self;
    bool IsOfType(ComponentTypeId id) const override { return id == ComponentTypeIdOf<Self>() || Base::IsOfType(id); }
};

// Whether the component is of class T or derives from it: by the class's id, with no cast.
template <class T>
bool IsA(const Component& c) {
    using U = std::remove_const_t<T>;
    if constexpr (std::is_same_v<U, Component>) {
        return true;
    } else {
        static_assert(std::is_same_v<typename U::TypedAs, U>, "a component class derives through Typed<Self, Base>");
        return c.IsOfType(ComponentTypeIdOf<U>());
    }
}

// Base for concrete components: gives the copy that cloning needs. `Base` is the class it
// derives from (Component by default, or another behaviour such as a combatant base).
template <class Derived, class Base = Component>
class Behaviour : public Typed<Derived, Base> {
public:
    using Typed<Derived, Base>::Typed;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned OverriddenSteps() const override {
        // A member pointer names the class that declares the function: still Component's
        // when no class down to Derived overrides it.
        using Empty = void (Component::*)();
        auto bit = [](bool overridden, unsigned b) { return overridden ? b : 0u; };
        return bit(!std::is_same_v<decltype(&Derived::FirstFrame), Empty>, Component::kFirstFrameStep) |
               bit(!std::is_same_v<decltype(&Derived::Step), Empty>, Component::kStepStep) |
               bit(!std::is_same_v<decltype(&Derived::AfterStep), Empty>, Component::kAfterStepStep) |
               bit(!std::is_same_v<decltype(&Derived::BeforeRender), Empty>, Component::kBeforeRenderStep) |
               bit(!std::is_same_v<decltype(&Derived::DrawImmediate), Empty>, Component::kDrawImmediateStep);
    }
    const std::type_info& StepsWorkedOutFor() const override { return typeid(Derived); }
};

}  // namespace eng
