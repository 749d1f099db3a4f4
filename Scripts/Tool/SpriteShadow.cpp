#include "Scripts/Tool/SpriteShadow.h"

#include <string_view>

#include "Scripts/Mgr/BarrierMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"

namespace {

// The shadow material's holder. Set-up runs while the scene wakes, possibly before the
// BarrierMgr itself has woken; recording it through the accessor then would make its own wake
// step take it for a duplicate and remove its whole object. So a manager that is in the scene
// is only looked up here, and the accessor is left to make one when there is none.
BarrierMgr* Barrier() {
    if (BarrierMgr* recorded = Singleton<BarrierMgr>::Recorded()) return recorded;
    if (BarrierMgr* found = eng::Scene::Current()->FindFirst<BarrierMgr>()) return found;
    return BarrierMgr::I();
}

void Prepare(eng::Renderer& renderer, std::string_view sortingLayer) {
    renderer.receiveShadows = true;
    renderer.shadowCastingMode = eng::ShadowCasting::TwoSided;
    // The project's layer table may not list the layer yet; without it the renderer would
    // keep its old layer.
    if (!eng::SortingLayers::Has(sortingLayer)) eng::SortingLayers::Add(sortingLayer);
    renderer.SetSortingLayerByName(sortingLayer);
    renderer.material = Barrier()->material;
}

}  // namespace

void SpriteShadow::OnEnabled() {
    eng::SceneObject& o = Owner();
    if (auto* sprite = o.GetComponent<eng::SpriteRenderer>()) {
        Prepare(*sprite, "Entities");
        GetTransform().SetEulerAngles({45, 0, 0});
    } else if (auto* tiles = o.GetComponent<eng::TilemapRenderer>()) {
        Prepare(*tiles, "Tilemap");  // a tile map keeps its rotation
    } else {
        return;
    }
    eng::Log::Info("SetShadow");
}

void SpriteShadow::FirstFrame() { Owner().GetScene()->DestroyImmediate(*this); }
