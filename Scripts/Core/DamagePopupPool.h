#pragma once
// Pools of floating combat text, one per kind, and the two entry points that show them.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scripts/Core/ObjectPool.h"
#include "Scripts/Enum.h"
#include "Scripts/Tool/Singleton.h"
#include "engine/core/Fresh.h"
#include "engine/math/Vec.h"

namespace eng {
template <class T>
class FieldList;
}

class DamagePopup;

class DamagePopupPool : public Singleton<DamagePopupPool> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<DamagePopupPool>& f);

    std::vector<eng::Ref<DamagePopup>> damagePopupList;  // one template per kind, in pool order
    // One pool per kind, made when the manager wakes (a copy starts without). Items are handles
    // to the pooled clones.
    eng::Fresh<std::unordered_map<DamageTextType, std::shared_ptr<ObjectPool<eng::Ref<DamagePopup>>>>> pools;

    // Shows a damage number near `position` (world); always from the pool of kind 物理.
    void ShowDamagePopup(float damageDealt, DamageTextType damageTextType, eng::Vec3 position);
    // Shows a text that follows `target`, from the pool of its own kind.
    void ShowFollowPopup(const std::string& info, DamageTextType damageTextType, eng::Transform& target);

    void Wake() override;

private:
    void AddPool(DamageTextType type, DamagePopup& prefab);
    void Get(eng::Ref<DamagePopup> item);
    void Release(eng::Ref<DamagePopup> item);
    void MyDestroy(eng::Ref<DamagePopup> item);
};
