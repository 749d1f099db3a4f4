#pragma once
// 2D colliders: shapes in the x-y plane of their object, at the object's world z. Used by
// the 2D queries in Physics2D (distance between two colliders, ray intersection).
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"

namespace eng {

template <class T>
class FieldList;

enum class Shape2D { Box, Circle };

class Collider2D : public Typed<Collider2D> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Collider2D>& f);
    Vec2 offset;  // local space, from the object's origin
    bool isTrigger = false;

    virtual Shape2D Shape() const = 0;
    // Axis-aligned box around the shape in world space; its z extent is 0 at the object's z.
    virtual eng::Bounds Bounds() const = 0;
    // Whether a world point (x, y) lies inside the shape or on its edge.
    virtual bool OverlapPoint(Vec2 world) const = 0;
    // Centre of the shape in world space (x, y).
    Vec2 WorldCenter() const;
    // World z of the plane the shape lies in.
    float PlaneZ() const;
};

// A box of `size` (local units) centred at `offset`. Rotation about z is honoured by
// OverlapPoint; Bounds and distances use the axis-aligned world box.
class BoxCollider2D : public Behaviour<BoxCollider2D, Collider2D> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<BoxCollider2D>& f);
    Vec2 size{1, 1};

    Shape2D Shape() const override { return Shape2D::Box; }
    eng::Bounds Bounds() const override;
    bool OverlapPoint(Vec2 world) const override;
};

// A circle of `radius` (local units) centred at `offset`; the world radius is scaled by the
// larger of the object's |x| and |y| scale.
class CircleCollider2D : public Behaviour<CircleCollider2D, Collider2D> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<CircleCollider2D>& f);
    float radius = 0.5f;

    Shape2D Shape() const override { return Shape2D::Circle; }
    eng::Bounds Bounds() const override;
    bool OverlapPoint(Vec2 world) const override;
    float WorldRadius() const;
};

}  // namespace eng
