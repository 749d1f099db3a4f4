#include "engine/core/SceneObject.h"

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

bool SceneObject::ActiveInHierarchy() const {
    if (!scene_ || destroyed_) return false;
    for (const Transform* t = transform_; t; t = t->Parent())
        if (!t->Owner().activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActivation();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(std::move(c));
    UpdateActivation();
}

void SceneObject::WakeNow() { UpdateActivation(true); }

void SceneObject::UpdateActivation(bool evenWhileLoading) {
    if (!scene_ || (scene_->Loading() && !evenWhileLoading) || destroyed_) return;
    bool active = ActiveInHierarchy();
    // Index loop: a wake step may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c || c->destroyed_ || !scene_->Takes(*c)) continue;
        if (active && !c->woken_) {
            c->woken_ = true;
            GuardedStep(*c, "wake", [c] { c->Wake(); });
            if (destroyed_ || c->destroyed_) continue;  // the wake step may destroy its own object
        }
        bool on = active && c->enabled_;
        if (on && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            GuardedStep(*c, "enable", [c] { c->OnEnabled(); });
        } else if (!on && c->enabledCalled_) {
            c->enabledCalled_ = false;
            GuardedStep(*c, "disable", [c] { c->OnDisabled(); });
        }
        if (destroyed_) return;
    }
    for (size_t i = 0; i < transform_->ChildCount(); ++i)
        transform_->Child(i)->Owner().UpdateActivation(evenWhileLoading);
}

}  // namespace eng
