#pragma once
// A scene object: name, activity, layer, a transform, and the components it owns.
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = {});
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;

    Transform& GetTransform() { return *transform_; }
    const Transform& GetTransform() const { return *transform_; }
    // The scene it lives in, or null for a template kept outside the running scene.
    Scene* GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor active (and part of a scene). Kept up to date when an
    // active flag, a parent or the scene changes, so asking costs nothing.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activating wakes and enables what has not been; deactivating disables.
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // The template this object's tree was placed from in a scene file, or empty. A scene file
    // keeps such a tree as the template's name and the root's own placement, and builds it
    // from the template's file at every load.
    const std::string& InstanceOf() const { return instanceOf_; }
    void SetInstanceOf(std::string templateName) { instanceOf_ = std::move(templateName); }

    // Adds a component. In a running scene an active object wakes and enables it at once.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Wakes and enables this object's components now, even while its scene is loading: for an
    // object made on demand (a manager created by its accessor) that must be ready at once.
    void WakeNow();
    // Adds a component made elsewhere (a scene file makes them by type name).
    Component& AddComponent(std::unique_ptr<Component> c) {
        Component& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // First component of type T (or derived from it), or null. Found by the class's id (see
    // Typed), with no cast.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c && !c->destroyed_ && IsA<T>(*c)) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c && !c->destroyed_ && IsA<T>(*c)) out.push_back(static_cast<T*>(c.get()));
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // The product of the subtree alphas of the enabled components on this object and above it
    // (1 when none). Cached; rebuilt after InvalidateInheritedAlpha, which a parent change, an
    // added, removed, enabled or disabled component and a changed factor call.
    float InheritedAlpha() const;
    // A factor on this object changed: this object and everything below it ask again.
    void InvalidateInheritedAlpha();

    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t i) const { return components_[i].get(); }
    // The component at i when it is of type T (or derived from it), destroyed or not; else null.
    // Walking by index allocates nothing, for the per-frame walks.
    template <class T>
    T* ComponentAt(size_t i) const {
        Component* c = components_[i].get();
        return c && IsA<T>(*c) ? static_cast<T*>(c) : nullptr;
    }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void NoteComponent(Component& c);  // reads its steps when it joins this object
    void UpdateActivation();  // called when activity may have changed for this subtree
    void RefreshActiveInHierarchy();  // this subtree's cached activity
    // Wake, enable and disable what the activity asks for; nothing wakes while the scene loads
    // unless `evenWhileLoading`.
    void RunActivationSteps(bool evenWhileLoading = false);

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    uint64_t order_ = 0;   // creation order in the scene: the order of the scene's walks
    unsigned steps_ = 0;   // the steps any of its components takes (a superset until swept)
    int layer_ = 0;
    std::string instanceOf_;
    mutable float inheritedAlpha_ = 1;
    // Dirty whenever an ancestor is (a clean object has clean ancestors), so invalidating
    // stops at the first dirty object.
    mutable bool alphaDirty_ = true;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    float destroyAt_ = -1;  // scaled time of a delayed destruction, or < 0
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || ActiveInHierarchy())
        if (T* p = GetComponent<T>()) return p;
    const Transform& t = GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i)
        if (T* p = t.Child(i)->Owner().GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

}  // namespace eng
