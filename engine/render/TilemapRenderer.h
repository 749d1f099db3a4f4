#pragma once
// Draws the Tilemap on the same object, one quad per tile.
#include "engine/render/Renderer.h"

namespace eng {

template <class T>
class FieldList;

class Tilemap;

class TilemapRenderer : public Behaviour<TilemapRenderer, Renderer> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<TilemapRenderer>& f);
    // The tile map it draws (the one on its object), or null.
    Tilemap* GetTilemap() const;
    // World-space box around the cells in use.
    eng::Bounds Bounds() const override;
    // Enabled, with a tile map that holds at least one tile.
    bool Visible() const override;
};

}  // namespace eng
