#pragma once
// Base of every scene manager: one instance per class, reached as T::I() from anywhere.
// The accessor is lazy and forgiving: the recorded instance, else the first one in the scene,
// else a new scene object carrying a fresh T. Each engine records its own instance.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"

template <class T>
class Singleton : public eng::Behaviour<T> {
public:
    // One manager of a class in a scene: the editor offers to add one only while there is none.
    static constexpr bool kOneInScene = true;

    // The manager instance; never absent.
    static T* I() {
        eng::Ref<T>& instance = Instance();
        if (instance) return instance.Get();
        eng::Scene* scene = eng::Scene::Current();
        instance = scene->template FindFirst<T>();
        if (!instance) {
            eng::SceneObject& o = scene->CreateObject("");
            o.AddComponent<T>();
            // Its wake step runs at once and records it, even while the scene is still loading
            // (left to the end of loading, it would find itself recorded and remove itself).
            o.WakeNow();
            instance = o.template GetComponent<T>();
            o.SetName(eng::TypeRegistry::NameOf(typeid(T)) + " (Singleton)");
        }
        return instance.Get();
    }

    // Records the first instance; another one removes its own scene object. The one the
    // accessor recorded before it woke is that instance, not a duplicate: it stays.
    void Wake() override {
        eng::Ref<T>& instance = Instance();
        if (instance && instance.Get() != this) {
            this->Owner().GetScene()->Destroy(this->Owner());
            return;
        }
        instance = static_cast<T*>(this);
    }

    // The recorded instance, or null (no lookup, no creation).
    static T* Recorded() { return Instance().Get(); }

private:
    struct Record : eng::EngineService {
        eng::Ref<T> instance;
    };
    static eng::Ref<T>& Instance() { return eng::OwnedState<Record>().instance; }
};
