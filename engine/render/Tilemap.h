#pragma once
// A grid of named tiles. Cell (x, y, z) has its origin corner at (x, y, z) times the cell
// size in the tile map's local space, laid out in the x-y plane (cell y along local y, cell z
// along local z) or in the x-z plane (cell y along local z, cell z along local y); world
// positions go through the tile map's transform.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/math/Bounds.h"
#include "engine/math/BoundsInt.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"

namespace eng {

template <class T>
class FieldList;

struct Tile {
    std::string name;
    std::shared_ptr<const Sprite> sprite;  // may be null for a tile used only as data
};

class Tilemap : public Behaviour<Tilemap> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<Tilemap>& f);
    enum class Orientation { XY, XZ };
    static constexpr EnumMember<Orientation> kOrientationNames[] = {{"XY", Orientation::XY}, {"XZ", Orientation::XZ}};
    friend constexpr auto MembersOf(Orientation) { return std::span(kOrientationNames); }
    // The farthest cell from the origin along any axis, either way.
    static constexpr int kCellLimit = 1'000'000'000;
    static constexpr bool InRange(Vec3i c) {
        auto in = [](int v) { return v >= -kCellLimit && v <= kCellLimit; };
        return in(c.x) && in(c.y) && in(c.z);
    }

    Vec3 cellSize{1, 1, 0};  // world units along the cell x, y and z axes (before the transform)
    Orientation orientation = Orientation::XY;
    Color color = Color::White();

    // Puts a tile at a cell (replacing what was there). An empty name clears the cell. False,
    // and nothing changed, for a cell outside the range.
    bool SetTile(Vec3i cell, std::string tileName, std::shared_ptr<const Sprite> sprite = nullptr);
    void ClearTile(Vec3i cell);
    void ClearAllTiles();
    // Every tile, a line for each row of cells (the same y and z) in drawing order, its cells as
    // runs of one tile: "y 1 z 0: 0..2 wall ground; 13 wall" (cells 0 to 2 and 13 of row y 1,
    // z 0; "ground" is the sprite, which may be left out). How the scene files keep the cells.
    std::vector<std::string> TileLines() const;
    // Replaces every tile with the lines' tiles. False (and nothing changed) when a line is
    // malformed, puts a tile outside the range or names a sprite that does not exist.
    bool SetTileLines(std::vector<std::string> lines);
    bool HasTile(Vec3i cell) const { return tiles_.count(Key(cell)) != 0; }
    // The tile at a cell, or null. Valid until the tile map changes.
    const Tile* GetTile(Vec3i cell) const;
    size_t TileCount() const { return tiles_.size(); }

    // The smallest box of cells holding every tile: minimum corner and size in cells.
    // Position and size are all 0 when the map is empty.
    BoundsInt CellBounds() const;

    // Origin corner of a cell, in local and world space.
    Vec3 CellToLocal(Vec3i cell) const;
    Vec3 CellToWorld(Vec3i cell) const;
    // Centre of a cell in its layer's plane: half a cell along cell x and cell y from its corner.
    Vec3 GetCellCenterLocal(Vec3i cell) const;
    Vec3 GetCellCenterWorld(Vec3i cell) const;
    // The cell that holds a world point (cell axes with a zero size give 0). A point beyond the
    // range gives a cell just outside it, which holds no tile and takes none.
    Vec3i WorldToCell(Vec3 world) const;
    // World-space box around the cells in use (zero size at the object's position when empty).
    eng::Bounds WorldBounds() const;

    // Calls f(Vec3i cell, const Tile&) for every tile, ordered by z, then y, then x.
    template <class F>
    void ForEachTile(F&& f) const {
        for (auto& [k, tile] : tiles_) f(Vec3i{std::get<2>(k), std::get<1>(k), std::get<0>(k)}, tile);
    }

private:
    using CellKey = std::tuple<int, int, int>;  // z, y, x: drawing order
    static CellKey Key(Vec3i c) { return {c.z, c.y, c.x}; }
    Vec3 CellAxesToLocal(Vec3 cellUnits) const;

    std::map<CellKey, Tile> tiles_;
    mutable BoundsInt bounds_;
    mutable bool boundsDirty_ = false;
};

}  // namespace eng
