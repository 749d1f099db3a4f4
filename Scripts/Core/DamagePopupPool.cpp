#include "Scripts/Core/DamagePopupPool.h"

#include <exception>
#include <stdexcept>

#include "Scripts/Core/DamagePopup.h"
#include "Scripts/Tool/MyUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"

namespace {

constexpr int32_t kCapacity = 100;
constexpr int32_t kMaxKept = 200;

using Pool = ObjectPool<eng::Ref<DamagePopup>>;

// The pool of a kind; a kind without a template has none, which is the caller's error.
Pool& PoolOf(std::unordered_map<DamageTextType, std::shared_ptr<Pool>>& pools, DamageTextType type) {
    auto it = pools.find(type);
    if (it == pools.end())
        throw std::out_of_range("The given key '" + std::to_string(static_cast<int>(type)) +
                                "' was not present in the dictionary.");
    return *it->second;
}

}  // namespace

void DamagePopupPool::Wake() {
    Singleton<DamagePopupPool>::Wake();
    pools.clear();
    // A duplicate kind ends the building; the pools made before it stay. The engine does not
    // catch what a wake step throws, so it is reported here instead of tearing the frame down.
    try {
        for (const eng::Ref<DamagePopup>& prefab : damagePopupList)
            if (prefab) AddPool(prefab->damageTextType, *prefab);  // an empty entry makes no pool
    } catch (const std::exception& e) {
        eng::Log::Error(e.what());
    }
}

void DamagePopupPool::AddPool(DamageTextType type, DamagePopup& prefab) {
    if (pools.count(type) != 0)
        throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                    std::to_string(static_cast<int>(type)));
    eng::Ref<DamagePopup> source(prefab);
    auto create = [this, source]() -> eng::Ref<DamagePopup> {
        return &eng::Scene::Current()->CloneComponent(*source, &GetTransform());
    };
    pools.emplace(type, std::make_shared<Pool>(
                            create, [this](eng::Ref<DamagePopup> item) { Get(std::move(item)); },
                            [this](eng::Ref<DamagePopup> item) { Release(std::move(item)); },
                            [this](eng::Ref<DamagePopup> item) { MyDestroy(std::move(item)); }, true, kCapacity,
                            kMaxKept));
}

void DamagePopupPool::ShowDamagePopup(float damageDealt, DamageTextType damageTextType, eng::Vec3 position) {
    (void)damageTextType;  // every damage number uses the physical kind's look
    eng::Ref<DamagePopup> item = PoolOf(pools, DamageTextType::物理).Get();
    item->GetTransform().SetPosition(position);
    item->PlayAnimation(MyUtils::Format("{0:f0}", damageDealt));
}

void DamagePopupPool::ShowFollowPopup(const std::string& info, DamageTextType damageTextType, eng::Transform& target) {
    eng::Ref<DamagePopup> item = PoolOf(pools, damageTextType).Get();
    item->GetTransform().SetPosition(target.Position());
    item->PlayFollowAnimation(info, target);
}

void DamagePopupPool::Get(eng::Ref<DamagePopup> item) { item->Owner().SetActive(true); }

void DamagePopupPool::Release(eng::Ref<DamagePopup> item) { item->Owner().SetActive(false); }

void DamagePopupPool::MyDestroy(eng::Ref<DamagePopup> item) {
    if (item) item->Owner().GetScene()->Destroy(item->Owner());
}

void DamagePopupPool::DeclareFields(eng::FieldList<DamagePopupPool>& f) {
    f.Add("damagePopupList", &DamagePopupPool::damagePopupList).Template();
}
