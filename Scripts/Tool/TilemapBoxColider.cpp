#include "Scripts/Tool/TilemapBoxColider.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scripts/Tool/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace {

// The painted cells of one layer, found by position: the cost follows the number of tiles,
// not the span of the map (two tiles a million cells apart are two cells here).
class CellSet {
public:
    void Add(int64_t x, int64_t y) { index_.emplace(Key(x, y), index_.size()); }
    // Whether (x, y) is painted and not yet covered by a box.
    bool Free(int64_t x, int64_t y) const {
        if (x > INT32_MAX || y > INT32_MAX) return false;  // the next column past the last one
        auto it = index_.find(Key(x, y));
        return it != index_.end() && !covered_[it->second];
    }
    void Cover(int64_t x, int64_t y) { covered_[index_.at(Key(x, y))] = true; }
    void Seal() { covered_.assign(index_.size(), false); }

private:
    static uint64_t Key(int64_t x, int64_t y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
    }
    std::unordered_map<uint64_t, size_t> index_;
    std::vector<bool> covered_;
};

}  // namespace

TilemapBoxCollider::TilemapBoxCollider() { RegisterCommands(); }

void TilemapBoxCollider::RegisterCommands() {
    eng::TypeInfo& type = eng::TypeRegistry::Register<TilemapBoxCollider>("TilemapBoxCollider");
    if (!type.FindMethod("GenerateBoxColliders"))
        eng::TypeRegistry::AddMethod<TilemapBoxCollider>("GenerateBoxColliders", &TilemapBoxCollider::GenerateBoxColliders);
    if (!type.FindMethod("ClearColider"))
        eng::TypeRegistry::AddMethod<TilemapBoxCollider>("ClearColider", &TilemapBoxCollider::ClearColider);
}

void TilemapBoxCollider::ClearColider() {
    eng::Transform& self = GetTransform();
    eng::Scene& scene = *Owner().GetScene();
    const std::size_t n = self.ChildCount();
    for (std::size_t i = n; i-- > 0;) scene.DestroyImmediate(self.Child(i)->Owner());
}

void TilemapBoxCollider::GenerateBoxColliders() {
    const eng::Tilemap* map = tilemap.Get();
    if (!map) {
        eng::Log::Warning("Tilemap is null.");
        return;
    }

    if (map->TileCount() == 0) {
        ClearColider();
        return;
    }

    // Cell steps measured in the world, so the tile map's own transform counts.
    const eng::Vec3 p0 = map->CellToWorld({0, 0, 0});
    const eng::Vec3 px = map->CellToWorld({1, 0, 0});
    const eng::Vec3 py = map->CellToWorld({0, 1, 0});
    const float cellW = std::abs(px.x - p0.x);
    const float cellD = std::abs(py.z - p0.z);

    eng::Transform& parent = GetTransform();
    eng::Scene& scene = *Owner().GetScene();
    ClearColider();

    // Layer 0 row by row, each row from left to right: the order the boxes are grown in.
    std::vector<eng::Vec3i> cells;
    cells.reserve(map->TileCount());
    map->ForEachTile([&](eng::Vec3i cell, const eng::Tile&) {
        if (cell.z == 0) cells.push_back(cell);
    });
    CellSet painted;
    for (const eng::Vec3i& c : cells) painted.Add(c.x, c.y);
    painted.Seal();

    int count = 0;
    for (const eng::Vec3i& cell : cells) {
        const int64_t x = cell.x, y = cell.y;
        if (!painted.Free(x, y)) continue;

        int64_t width = 1;
        while (painted.Free(x + width, y)) ++width;

        // Only rows free over the whole run are taken, so the box keeps its width.
        int64_t height = 1;
        for (;;) {
            bool rowFree = true;
            for (int64_t c = x; c < x + width && rowFree; ++c) rowFree = painted.Free(c, y + height);
            if (!rowFree) break;
            ++height;
        }

        for (int64_t r = y; r < y + height; ++r)
            for (int64_t c = x; c < x + width; ++c) painted.Cover(c, r);

        // The run's far cell is a painted one, so inside the tile map's range; the sums are
        // made in 64 bits all the same.
        const int w = static_cast<int>(width), h = static_cast<int>(height);
        const eng::Vec3 a = map->GetCellCenterWorld({cell.x, cell.y, 0});
        const eng::Vec3 b = map->GetCellCenterWorld({static_cast<int>(x + width - 1), static_cast<int>(y + height - 1), 0});
        const std::string name = MyFormat::Format("Box_{0}x{1}_({2},{3})", w, h, cell.x, cell.y);

        eng::SceneObject& box = scene.CreateObject(name);
        box.GetTransform().SetParent(&parent, false);
        box.GetTransform().SetLocalPosition(
            parent.InverseTransformPoint((a + b) * 0.5f + parent.Up() * depthOffsetWorld));
        box.GetTransform().SetLocalRotation(eng::Quat::Identity());
        box.GetTransform().SetLocalScale(eng::kVec3One);

        auto& collider = box.AddComponent<eng::BoxCollider>();
        collider.size = {cellW * static_cast<float>(w), colliderDepthWorld, cellD * static_cast<float>(h)};
        collider.center = {0, 0, 0};
        ++count;
    }

    eng::Log::Info(MyFormat::Format("[TilemapBoxCollider] Generated {0} BoxCollider", count));
}

void TilemapBoxCollider::DeclareFields(eng::FieldList<TilemapBoxCollider>& f) {
    f.Add("tilemap", &TilemapBoxCollider::tilemap);
    f.Add("colliderDepthWorld", &TilemapBoxCollider::colliderDepthWorld);
    f.Add("depthOffsetWorld", &TilemapBoxCollider::depthOffsetWorld);
}
