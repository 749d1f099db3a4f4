#pragma once
// Placement of a scene object: local position, rotation and scale under a parent. World values
// are cached and rebuilt only when something above changed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quat.h"

namespace eng {

class Transform final : public Typed<Transform> {
public:
    Transform() = default;
    Transform(const Transform& o);  // copies the local placement only, not the hierarchy
    std::unique_ptr<Component> CloneComponent() const override;

    // World placement.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    // Product of the scales down the chain (exact only without rotated non-uniform parents).
    Vec3 LossyScale() const;

    // Placement relative to the parent.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // Directions of the local axes in the world.
    Vec3 Forward() const { return Rotation() * kVec3Forward; }
    Vec3 Up() const { return Rotation() * kVec3Up; }
    Vec3 Right() const { return Rotation() * kVec3Right; }

    // Turns the forward axis towards `point`, with `up` as the up hint.
    void LookAt(Vec3 point, Vec3 up = kVec3Up);
    // World point to this transform's local space, and back.
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformPoint(Vec3 local) const;
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }

    // Hierarchy. Null parent means top level.
    Transform* Parent() const { return parent_; }
    // Keeps the world placement when `keepWorld` is true, the local one otherwise.
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t ChildCount() const { return children_.size(); }
    Transform* Child(size_t i) const { return children_[i]; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Whether `other` is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;

private:
    friend class Scene;
    friend class SceneObject;
    void MarkDirty();
    void Rebuild() const;
    void DetachFromParent();

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace eng
