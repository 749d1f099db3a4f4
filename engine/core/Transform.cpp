/*
 * Computes world placement lazily from local placement. Setters store a local value and mark the
 * subtree dirty; world getters call Rebuild, which refreshes the parents first and then caches.
 * World setters convert into the parent's space and go through the local ones. The parent pointer
 * and the parent's child list are two halves of one link and must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/SceneObject.h"

namespace eng {

// The members not listed take their defaults: no parent, no children, and dirty, so the copy's
// first world read computes its own values.
Transform::Transform(const Transform& o)
    : Typed<Transform>(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}

std::unique_ptr<Component> Transform::CloneComponent() const { return std::make_unique<Transform>(*this); }

void Transform::MarkDirty() {
    if (dirty_) return;  // children of a dirty transform are dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Rebuild() const {
    if (!dirty_) return;
    if (parent_) {
        // Rebuilding parents first means no transform is clean under a dirty one, which is what
        // lets MarkDirty stop early.
        parent_->Rebuild();
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = parent_->worldScale_.Scale(localScale_);
        // The offset is scaled, then turned, then added: under an unrotated parent at x 10 with
        // scale 2, a local x of 3 lands at 16.
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * parent_->worldScale_.Scale(localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

Vec3 Transform::Position() const {
    Rebuild();
    return worldPosition_;
}

Quat Transform::Rotation() const {
    Rebuild();
    return worldRotation_;
}

Vec3 Transform::LossyScale() const {
    Rebuild();
    return worldScale_;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quat q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q.Normalized());
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::LookAt(Vec3 point, Vec3 up) {
    Vec3 f = point - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (f.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(f, up));
}

// An axis with scale 0 gives 0 instead of an infinity or NaN that would spread into the placement.
static Vec3 SafeDivide(Vec3 v, Vec3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Rebuild();
    // Undo this transform's own placement step by step: position, rotation, then scale,
    // walking down from the top so non-uniform parents invert exactly.
    Vec3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeDivide(localRotation_.Inverse() * (local - localPosition_), localScale_);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 inParent = localPosition_ + localRotation_ * localScale_.Scale(local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A cycle would make Rebuild, IsChildOf and the point conversions follow parents without end.
    assert(!(parent && parent->IsChildOf(*this)) && "a transform cannot become its own descendant");
    // The world values must be read while the old parent is still linked, because Rebuild goes
    // through it.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = (parent_->Rotation().Inverse() * wr).Normalized();
            localScale_ = SafeDivide(ws, parent_->LossyScale());
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // MarkDirty returns at once on a dirty transform, so the flag is cleared to make sure the walk
    // reaches the children.
    dirty_ = false;
    MarkDirty();
    // Moving under another parent can change the object's activity and inherited alpha.
    if (HasOwner()) {
        Owner().InvalidateInheritedAlpha();
        Owner().UpdateActivation();
    }
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // The index counts places after removal: moving A to 2 in A, B, C leaves B, C and then inserts
    // A at the end. SetAsLastSibling passes 3 here, which the clamp lowers to 2.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace eng
