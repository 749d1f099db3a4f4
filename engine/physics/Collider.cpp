/*
 * Ties a 3D collider's enabled state to its entry in the Physics service, and gives boxes the
 * world bounds that the service's overlap test reads.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/WorldBox.h"
#include "engine/fields/DeclareFields.h"
#include "engine/physics/Physics.h"

namespace eng {

Collider::~Collider() = default;

void Collider::OnEnabled() {
    if (Engine::Exists()) Engine::Current().Get<Physics>().Register(*this);
}

void Collider::OnDisabled() {
    // Physics::Register sets the known flag, so a collider that never registered has nothing to
    // undo.
    if (!registered_.known || !Engine::Exists()) return;
    if (Physics* p = Engine::Current().Find<Physics>()) p->Unregister(*this);
}

Bounds BoxCollider::Bounds() const {
    // The corners sit half an edge either side of center: size 2 reaches 1 each way.
    Vec3 half = size * 0.5f;
    return WorldBoxBounds(GetTransform(), center - half, center + half);
}

void Collider::DeclareFields(FieldList<Collider>& f) {
    f.Add("isTrigger", &Collider::isTrigger);
}

void BoxCollider::DeclareFields(FieldList<BoxCollider>& f) {
    f.Add("center", &BoxCollider::center);
    f.Add("size", &BoxCollider::size);
}

}  // namespace eng
