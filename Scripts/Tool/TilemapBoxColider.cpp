#include "Scripts/Tool/TilemapBoxColider.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "Scripts/Tool/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/DeclareFields.h"

namespace {

// A W x H grid of flags indexed [column, row].
class CellGrid {
public:
    CellGrid(int width, int height)
        : width_(width), cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false) {}
    bool Get(int column, int row) const { return cells_[Index(column, row)]; }
    void Set(int column, int row, bool value) { cells_[Index(column, row)] = value; }

private:
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column);
    }
    int width_;
    std::vector<bool> cells_;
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

    const eng::BoundsInt bounds = map->CellBounds();
    const int xMin = bounds.position.x;
    const int yMin = bounds.position.y;
    const int w = bounds.size.x;
    const int h = bounds.size.y;
    if (w < 1 || h < 1) {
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

    CellGrid filled(w, h);
    CellGrid visited(w, h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) filled.Set(c, r, map->HasTile({xMin + c, yMin + r, 0}));

    auto isFree = [&](int c, int r) { return filled.Get(c, r) && !visited.Get(c, r); };

    int count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!isFree(x, y)) continue;

            int width = 1;
            while (x + width < w && isFree(x + width, y)) ++width;

            // Only rows free over the whole run are taken, so the box keeps its width.
            int height = 1;
            while (y + height < h) {
                bool rowFree = true;
                for (int c = x; c < x + width; ++c) {
                    if (!isFree(c, y + height)) {
                        rowFree = false;
                        break;
                    }
                }
                if (!rowFree) break;
                ++height;
            }

            for (int r = y; r < y + height; ++r)
                for (int c = x; c < x + width; ++c) visited.Set(c, r, true);

            const eng::Vec3 a = map->GetCellCenterWorld({xMin + x, yMin + y, 0});
            const eng::Vec3 b = map->GetCellCenterWorld({xMin + x + width - 1, yMin + y + height - 1, 0});
            const std::string name = MyFormat::Format("Box_{0}x{1}_({2},{3})", width, height, xMin + x, yMin + y);

            eng::SceneObject& box = scene.CreateObject(name);
            box.GetTransform().SetParent(&parent, false);
            box.GetTransform().SetLocalPosition(
                parent.InverseTransformPoint((a + b) * 0.5f + parent.Up() * depthOffsetWorld));
            box.GetTransform().SetLocalRotation(eng::Quat::Identity());
            box.GetTransform().SetLocalScale(eng::kVec3One);

            auto& collider = box.AddComponent<eng::BoxCollider>();
            collider.size = {cellW * static_cast<float>(width), colliderDepthWorld, cellD * static_cast<float>(height)};
            collider.center = {0, 0, 0};
            ++count;
        }
    }

    eng::Log::Info(MyFormat::Format("[TilemapBoxCollider] Generated {0} BoxCollider", count));
}

void TilemapBoxCollider::DeclareFields(eng::FieldList<TilemapBoxCollider>& f) {
    f.Add("tilemap", &TilemapBoxCollider::tilemap);
    f.Add("colliderDepthWorld", &TilemapBoxCollider::colliderDepthWorld);
    f.Add("depthOffsetWorld", &TilemapBoxCollider::depthOffsetWorld);
}
