/*
 * Keeps a scene object's cached activity and inherited alpha current, and runs the wake, enable
 * and disable steps that follow from a change. Activity is pushed down: the whole subtree's flags
 * are refreshed before any component step runs, so the steps work from updated flags. Alpha is
 * only marked dirty downwards and is recomputed, ancestors first, when somebody asks.
 */
#include "engine/core/SceneObject.h"

#include <cassert>

#include "engine/core/Scene.h"
#include "engine/core/StepGuard.h"

namespace eng {

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->Parent();
    // Reads the parent's cached flag, so parents must be refreshed before children. A template has
    // no scene and therefore stays inactive.
    activeInHierarchy_ = scene_ && !destroyed_ && activeSelf_ && (!parent || parent->Owner().activeInHierarchy_);
    for (size_t i = 0; i < transform_->ChildCount(); ++i) transform_->Child(i)->Owner().RefreshActiveInHierarchy();
}

float SceneObject::InheritedAlpha() const {
    if (!alphaDirty_) return inheritedAlpha_;
    const Transform* parent = transform_->Parent();
    // Asking the parent first cleans every ancestor before this object is marked clean, which the
    // early stop in InvalidateInheritedAlpha relies on.
    float a = parent ? parent->Owner().InheritedAlpha() : 1.0f;
    // Index 0 is the transform added by the constructor. With a parent at 0.5, an enabled factor
    // of 0.5 and a disabled one of 0.2, the result is 0.25.
    for (size_t i = 1; i < components_.size(); ++i) {
        const Component* c = components_[i].get();
        if (c && !c->destroyed_ && c->enabled_) a *= c->SubtreeAlpha();
    }
    inheritedAlpha_ = a;
    alphaDirty_ = false;
    return a;
}

void SceneObject::InvalidateInheritedAlpha() {
    if (alphaDirty_) return;
    alphaDirty_ = true;
    for (size_t i = 0; i < transform_->ChildCount(); ++i) transform_->Child(i)->Owner().InvalidateInheritedAlpha();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActivation();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    NoteComponent(*c);
    components_.push_back(std::move(c));
    InvalidateInheritedAlpha();
    UpdateActivation();
}

void SceneObject::NoteComponent(Component& c) {
    assert(typeid(c) == c.StepsWorkedOutFor() && "a component class lacks its own Behaviour<>");
    c.steps_ = c.OverriddenSteps();
    // Bits are only added here, so the object's mask covers each attached component's steps.
    steps_ |= c.steps_;
}

void SceneObject::WakeNow() {
    RefreshActiveInHierarchy();
    RunActivationSteps(true);
}

void SceneObject::UpdateActivation() {
    RefreshActiveInHierarchy();
    RunActivationSteps();
}

void SceneObject::RunActivationSteps(bool evenWhileLoading) {
    if (!scene_ || (scene_->Loading() && !evenWhileLoading) || destroyed_) return;
    bool active = ActiveInHierarchy();
    // Index loop: a wake step may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c || c->destroyed_ || !scene_->Takes(*c)) continue;
        if (active && !c->woken_) {
            // Set before the call, so a nested pass, started when the wake step adds a component,
            // does not wake this one again.
            c->woken_ = true;
            GuardedStep(*c, "wake", [c] { c->Wake(); });
            if (destroyed_ || c->destroyed_) continue;  // the wake step may destroy its own object
        }
        bool on = active && c->enabled_;
        if (on && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            if (!c->started_) scene_->NoteUnstarted(*c);
            GuardedStep(*c, "enable", [c] { c->OnEnabled(); });
        } else if (!on && c->enabledCalled_) {
            c->enabledCalled_ = false;
            GuardedStep(*c, "disable", [c] { c->OnDisabled(); });
        }
        if (destroyed_) return;
    }
    for (size_t i = 0; i < transform_->ChildCount(); ++i)
        transform_->Child(i)->Owner().RunActivationSteps(evenWhileLoading);
}

}  // namespace eng
