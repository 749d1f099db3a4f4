/*
 * Holds the parts of Component that need SceneObject's full definition.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"

namespace eng {

// Only enabled_ is carried over; the other fields take their defaults, so a copy has no owner
// until attached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

bool Component::ActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Set before the owner is told, so ActiveAndEnabled already gives the new answer during those
    // calls.
    enabled_ = on;
    if (owner_) {
        owner_->InvalidateInheritedAlpha();
        owner_->UpdateActivation();
    }
}

}  // namespace eng
