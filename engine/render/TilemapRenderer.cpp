/*
 * Takes its box and its visibility from the Tilemap on the same object, looked up afresh on each
 * call.
 */
#include "engine/render/TilemapRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/fields/DeclareFields.h"
#include "engine/render/Tilemap.h"

namespace eng {

Tilemap* TilemapRenderer::GetTilemap() const { return HasOwner() ? Owner().GetComponent<Tilemap>() : nullptr; }

Bounds TilemapRenderer::Bounds() const {
    if (Tilemap* map = GetTilemap()) return map->WorldBounds();
    // Without a tile map, a box of no size at the object's position.
    return {GetTransform().Position(), {}};
}

bool TilemapRenderer::Visible() const {
    Tilemap* map = GetTilemap();
    return Enabled() && map && map->TileCount() > 0;
}

void TilemapRenderer::DeclareFields(FieldList<TilemapRenderer>&) {}

}  // namespace eng
