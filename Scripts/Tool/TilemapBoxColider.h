#pragma once
// TilemapBoxCollider: a level-building tool that covers the tiles of a tile map laid in the
// world's x-z plane (cell x along world x, cell y along world z) with merged 3D box colliders,
// one child object per box. Run from the editor's command buttons (GenerateBoxColliders,
// ClearColider, registered with eng::TypeRegistry); they work the same in the running game.
// The generated children are ordinary static colliders saved with the scene.
//
// The boxes line up with the cells only when this object has unit scale and its local x and
// z axes run along the tile map's cell x and y directions.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Tilemap.h"

namespace eng {
template <class T>
class FieldList;
}

class TilemapBoxCollider : public eng::Behaviour<TilemapBoxCollider> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<TilemapBoxCollider>& f);
    TilemapBoxCollider();

    // Removes every child of this object, then covers the cells of layer z = 0 with boxes,
    // greedily (widest run of a row first, then as many full rows as fit), named
    // "Box_{w}x{h}_({x},{y})" after the first cell. Logs the number made. Without a tile map
    // it warns and leaves the children as they are.
    void GenerateBoxColliders();
    // Destroys every child of this object at once, last child first.
    void ClearColider();

    // Adds the two commands to the type registry under "TilemapBoxCollider"; safe to call
    // again. Every constructor calls it, since a static initialiser in a library may be dropped.
    static void RegisterCommands();

    // Scene settings (the editor and scene set-up use these; the tool itself never does).
    void SetTilemap(eng::Tilemap* map) { tilemap = map; }
    eng::Tilemap* GetTilemap() const { return tilemap.Get(); }
    // Thickness of the boxes along their local y, world units.
    void SetColliderDepthWorld(float depth) { colliderDepthWorld = depth; }
    float ColliderDepthWorld() const { return colliderDepthWorld; }
    // Shift of every box along this object's up direction, world units.
    void SetDepthOffsetWorld(float offset) { depthOffsetWorld = offset; }
    float DepthOffsetWorld() const { return depthOffsetWorld; }

private:
    eng::Ref<eng::Tilemap> tilemap;
    float colliderDepthWorld = 0;
    float depthOffsetWorld = 0;
};
