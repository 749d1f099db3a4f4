#pragma once
// 3D colliders. A collider that is active and enabled takes part in the trigger overlap test
// of the Physics service; a trigger collider reports other colliders that begin or stop
// overlapping it to the components of both objects (TriggerEnter / TriggerExit).
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/math/Bounds.h"

namespace eng {

template <class T>
class FieldList;

class Physics;

class Collider : public Typed<Collider> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Collider>& f);
    ~Collider() override;

    // A trigger reports overlaps instead of blocking.
    bool isTrigger = false;

    // Axis-aligned box around the collider in world space.
    virtual eng::Bounds Bounds() const = 0;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class Physics;
    struct Registration {
        bool known = false;  // known to the Physics service of the current engine
    };
    Fresh<Registration> registered_;  // a copy registers on its own
};

// A box given in the object's local space; its world bounds hold the transformed box.
class BoxCollider : public Behaviour<BoxCollider, Collider> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<BoxCollider>& f);
    Vec3 center;           // local space
    Vec3 size{1, 1, 1};    // local space, full edge lengths

    eng::Bounds Bounds() const override;
};

}  // namespace eng
