#pragma once
// The scene: owns its scene objects and runs their steps. Templates (inactive trees kept by the
// content outside the running scene) are owned here too but never take part in a frame.
//
// The frame, in this order (Engine::Frame drives it):
//   1. poll input, advance the clocks
//   2. wake (once) then enable, for components that became active
//   3. first-frame step for components that have not had one
//   4. per-frame step of every active, enabled component
//   5. the tweening facility's update (its callbacks run here)
//   6. after-every-frame step
//   7. trigger enter/exit from the physics overlap test
//   8. before-render step of each visible renderer's object, drawing, immediate-mode pass
//   9. removal of objects destroyed this frame (and of delayed destructions that came due)
// Structural changes during a walk are safe: new objects join the walk next frame, destroyed
// ones are skipped at once and freed in step 9.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace eng {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene of the current engine; null outside any engine.
    static Scene* Current();

    // Building: while loading, added components do not wake; FinishLoading wakes everything
    // in creation order, as a scene file would after its fields are read.
    bool Loading() const { return loading_; }
    void FinishLoading();
    // Loading again (to read a scene file into a scene that already ran): what is added wakes
    // at the next FinishLoading.
    void BeginLoading() { loading_ = true; }

    // A new top-level (or child) scene object. A child of a template is part of that template.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A new template root: kept outside the running scene until cloned.
    SceneObject& CreateTemplate(std::string name);

    // Clones a whole tree with every component and field; handles that point inside the tree
    // are remapped to the copies. Top level when `parent` is null; the clone keeps the
    // template's local placement under the parent.
    SceneObject& Clone(const SceneObject& source, Transform* parent = nullptr);
    // Clone placed at a world position and rotation, under `parent` (or at top level).
    SceneObject& Clone(const SceneObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Clone of the tree that holds `component`; returns the copy of that component.
    template <class T>
    T& CloneComponent(const T& component, Transform* parent = nullptr) {
        return *static_cast<T*>(CloneTree(component.Owner(), parent, nullptr, nullptr, &component));
    }

    // Destruction of a scene object (and its subtree) or of one component.
    void Destroy(Object& target);                // at the end of this frame
    void Destroy(Object& target, float delay);   // after `delay` seconds of game time
    void DestroyImmediate(Object& target);       // now; handles read empty at once

    // First component of type T on an active scene object, in creation order.
    template <class T>
    T* FindFirst() const {
        for (auto& o : objects_)
            if (!o->destroyed_ && o->ActiveInHierarchy())
                if (T* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    // First live scene object with that name (active or not), or null.
    SceneObject* FindObject(std::string_view name) const;
    // Live scene objects in creation order (templates excluded).
    size_t ObjectCount() const { return objects_.size(); }
    SceneObject* ObjectAt(size_t i) const { return objects_[i]->destroyed_ ? nullptr : objects_[i].get(); }

    // Moves a top-level object to `index` among the live top-level objects (-1, or past the
    // end: last). That is the order they are listed, saved and walked in. Not during a walk.
    void SetRootIndex(SceneObject& root, int index);

    // Template roots kept by this scene, in creation order (destroyed ones excluded).
    std::vector<SceneObject*> Templates() const;
    // The live template root of that name, or null.
    SceneObject* FindTemplate(std::string_view name) const;
    // The templates being read into this scene now, outermost first (a template file that names
    // itself through others is refused), and whether the chain was refused for its length (the
    // readers between pass that line up unchanged until the outermost returns).
    struct TemplateReading {
        std::vector<std::string> names;
        bool chainTooLong = false;
    };
    TemplateReading& ReadingTemplates() { return readingTemplates_; }

    // Edit mode: only components that run in edit mode take steps.
    void SetEditMode(bool on) { editMode_ = on; }
    bool EditMode() const { return editMode_; }

    // --- frame steps, called by Engine::Frame in the order above ---
    void RunFirstFrames();
    void RunSteps();
    void RunAfterSteps();
    void RunBeforeRender();
    void RunDrawImmediate();
    void FlushDestroyed();

private:
    friend class SceneObject;
    Object* CloneTree(const SceneObject& source, Transform* parent, const Vec3* pos, const Quat* rot,
                      const Object* want);
    void Adopt(std::unique_ptr<SceneObject> o);  // into the running scene, last in its order
    // A component became active and enabled before its first frame.
    void NoteUnstarted(Component& c) { unstarted_.emplace_back(&c); }
    // Moves what became ready during the first-frame walk into it when a walk over the whole
    // scene would still meet it this frame: on an object made before the walk, further on.
    void JoinLateStarters(size_t cursor, uint64_t orderLimit);
    void DestroyObjectNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    bool Takes(const Component& c) const { return !editMode_ || c.RunsInEditMode(); }
    // Whether `c`, its object or an ancestor is to be destroyed at the end of this frame.
    bool DestroyPending(const Component& c) const;
    // Calls f(object, component) for the components that take `step`, in scene order.
    template <class F>
    void ForEachActive(unsigned step, F&& f);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<RefBase> endOfFrame_;
    struct Delayed {
        RefBase target;
        double at;  // game seconds since start
    };
    std::vector<Delayed> delayed_;
    // Components that may take their first frame (active, enabled, not started), in no order.
    std::vector<RefBase> unstarted_;
    struct Starter {
        uint64_t order;  // the object's
        size_t index;    // on the object
        Component* component;
        bool operator<(const Starter& o) const { return order != o.order ? order < o.order : index < o.index; }
    };
    std::vector<Starter> starters_;  // this frame's, in walk order (kept to reuse its memory)
    TemplateReading readingTemplates_;
    uint64_t nextOrder_ = 0;
    bool loading_ = true;
    bool editMode_ = false;
    bool dirtyObjects_ = false;
};

}  // namespace eng
