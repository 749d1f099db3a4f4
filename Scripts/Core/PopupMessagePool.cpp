/*
 * Builds one ObjectPool per message template on waking and shows messages through them.
 * ShowMessage finds the pool by kind and takes an item; the pool clones the template when none
 * waits and runs the Get hook, which activates the object. PlayAnimation then sets the text, fades
 * it and destroys the object, so ShowMessage has nothing to release.
 */
#include "Scripts/Core/PopupMessagePool.h"

#include <stdexcept>

#include "Scripts/Core/PopupMessageUI.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"
#include "engine/ui/Canvas.h"

namespace {
constexpr int32_t kCapacity = 10;
constexpr int32_t kMaxKept = 20;
}  // namespace

void PopupMessagePool::Wake() {
    Singleton<PopupMessagePool>::Wake();
    popupCanvas = Owner().GetComponent<eng::Canvas>();
    // The index becomes the kind: template 2 serves `fail`. With only two templates, just `text`
    // and `info` get pools, and ShowMessage throws for the other kinds.
    for (size_t i = 0; i < messagePrefeb.size(); ++i) {
        // `i` is captured by value because the closure runs long after the loop has ended; `this`
        // is captured too, so the pools must not be used after the manager is gone.
        auto create = [this, i]() -> eng::Ref<PopupMessageUI> {
            // The template is looked up when the clone is made, not when the pool is.
            eng::SceneObject& clone = eng::Scene::Current()->Clone(*messagePrefeb[i], Owner().GetTransform().Position(),
                                                                   eng::Quat::Identity(), pupupMessageUIGroup.Get());
            return clone.GetComponent<PopupMessageUI>();
        };
        pool.insert_or_assign(
            static_cast<PopupType>(i),
            std::make_shared<ObjectPool<eng::Ref<PopupMessageUI>>>(
                create, [this](eng::Ref<PopupMessageUI> item) { Get(std::move(item)); },
                [this](eng::Ref<PopupMessageUI> item) { Release(std::move(item)); },
                [this](eng::Ref<PopupMessageUI> item) { MyDestroy(std::move(item)); }, true, kCapacity, kMaxKept));
    }
}

void PopupMessagePool::ShowMessage(const std::string& message, PopupType type) {
    PopupMessagePool* mgr = I();
    auto it = mgr->pool.find(type);
    if (it == mgr->pool.end())
        throw std::out_of_range(std::string("The given key '") + eng::EnumName(type) + "' was not present in the dictionary.");
    eng::Ref<PopupMessageUI> item = it->second->Get();
    // The message destroys its own object when it has faded, so it never comes back here.
    item->PlayAnimation(message);
}

// Runs inside ObjectPool::Get, so the object is already active when ShowMessage starts its
// animation.
void PopupMessagePool::Get(eng::Ref<PopupMessageUI> item) {
    eng::SceneObject& o = item->Owner();
    o.GetTransform().SetAsFirstSibling();
    o.SetActive(true);
}

void PopupMessagePool::Release(eng::Ref<PopupMessageUI> item) { item->Owner().SetActive(false); }

// Called for a release that finds 20 items already waiting, and for each waiting item when a pool
// is cleared; an empty handle is skipped.
void PopupMessagePool::MyDestroy(eng::Ref<PopupMessageUI> item) {
    if (item) item->Owner().GetScene()->Destroy(item->Owner());
}

void PopupMessagePool::DeclareFields(eng::FieldList<PopupMessagePool>& f) {
    f.Add("messagePrefeb", &PopupMessagePool::messagePrefeb).Template();
    f.Add("windowPrefeb", &PopupMessagePool::windowPrefeb).Template();
    f.Add("rewardPrefeb", &PopupMessagePool::rewardPrefeb).Template();
    f.Add("popupCanvas", &PopupMessagePool::popupCanvas);
    f.Add("pupupMessageUIGroup", &PopupMessagePool::pupupMessageUIGroup);
}
