/*
 * Owns the scene's objects and templates, and runs the objects' per-frame steps. The walks go over
 * objects_; templates_ holds objects with no scene, and CloneTree copies trees into either list. A
 * ready component waits in unstarted_ until RunFirstFrames marks it started, which lets it into
 * the later walks. Destruction has two stages: DestroyObjectNow and DestroyComponentNow run the
 * last steps and retire the identity, while FlushDestroyed frees the memory. It must run after the
 * walks, since they hold raw pointers.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/CloneScope.h"
#include "engine/core/Engine.h"
#include "engine/core/StepGuard.h"
#include "engine/core/Time.h"

namespace eng {

Scene::Scene() = default;

Scene::~Scene() {
    // Free children before parents is not needed: ownership is flat, the hierarchy is raw links.
    for (auto& o : objects_) {
        // All objects are marked before the member lists free the first one. The destructor itself
        // calls no disable or destroy step.
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
    }
}

Scene* Scene::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->SceneOrNull() : nullptr;
}

void Scene::FinishLoading() {
    if (!loading_) return;
    loading_ = false;
    // Roots first, each subtree in order; children were created after their parents.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (!o->destroyed_ && !o->GetTransform().Parent()) o->UpdateActivation();
    }
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto o = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *o;
    // A parent without a scene belongs to a template, so the new child goes to templates_ too and
    // stays out of the walks.
    bool isTemplate = parent && !parent->Owner().scene_;
    if (isTemplate) {
        templates_.push_back(std::move(o));
    } else {
        Adopt(std::move(o));
    }
    // The parent is linked before activation is worked out, so that the object is already in its
    // place in the tree.
    if (parent) ref.GetTransform().SetParent(parent, false);
    ref.UpdateActivation();
    return ref;
}

// Takes ownership and gives the object its scene and creation number. RunFirstFrames sorts by that
// number, so it must rise along objects_.
void Scene::Adopt(std::unique_ptr<SceneObject> o) {
    o->scene_ = this;
    o->order_ = nextOrder_++;
    objects_.push_back(std::move(o));
}

SceneObject& Scene::CreateTemplate(std::string name) {
    auto o = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *o;
    templates_.push_back(std::move(o));
    return ref;
}

SceneObject* Scene::FindObject(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->Name() == name) return o.get();
    return nullptr;
}

// Moves a root to the given place among the live roots. A negative index, or one past the last
// root, puts it at the end. The root must have no parent and be in objects_.
void Scene::SetRootIndex(SceneObject& root, int index) {
    assert(!root.GetTransform().Parent());
    const auto from = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &root; });
    assert(from != objects_.end());
    // Ownership is taken out first, or the erase would delete the object.
    std::unique_ptr<SceneObject> moving = std::move(*from);
    objects_.erase(from);
    auto at = objects_.end();
    int seen = 0;
    // The index counts roots with the moved one already removed: for roots A, B, C, moving A to 1
    // finds C and gives B, A, C.
    for (auto it = objects_.begin(); index >= 0 && it != objects_.end(); ++it)
        if (!(*it)->destroyed_ && !(*it)->GetTransform().Parent() && seen++ == index) {
            at = it;
            break;
        }
    objects_.insert(at, std::move(moving));
    // The walks' order and the creation numbers agree again.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->order_ = i;
    // Numbers now run from 0 to size - 1, so the next object takes the size.
    nextOrder_ = objects_.size();
}

// Lists template roots; their children share templates_ but are reached through the root.
std::vector<SceneObject*> Scene::Templates() const {
    std::vector<SceneObject*> out;
    for (auto& o : templates_)
        if (!o->destroyed_ && !o->GetTransform().Parent()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::FindTemplate(std::string_view name) const {
    for (auto& o : templates_)
        if (!o->destroyed_ && !o->GetTransform().Parent() && o->Name() == name) return o.get();
    return nullptr;
}

SceneObject& Scene::Clone(const SceneObject& source, Transform* parent) {
    // No position or rotation is passed, so the copy keeps the source's local ones. As the source
    // is also the wanted object, its copy comes back.
    return *static_cast<SceneObject*>(CloneTree(source, parent, nullptr, nullptr, &source));
}

SceneObject& Scene::Clone(const SceneObject& source, Vec3 position, Quat rotation, Transform* parent) {
    return *static_cast<SceneObject*>(CloneTree(source, parent, &position, &rotation, &source));
}

// Copies a whole tree and returns the copy of `want`, which may be an object or component inside
// it. The steps are: copy and map, remap handles, link to the parent, place, then activate. With a
// parent in a template the copy becomes part of that template and is not activated.
Object* Scene::CloneTree(const SceneObject& source, Transform* parent, const Vec3* pos, const Quat* rot,
                         const Object* want) {
    bool intoTemplate = parent && !parent->Owner().scene_;
    std::vector<SceneObject*> made;
    Object* wanted = nullptr;
    {
        // Handles copied while the scope is open are the ones remapped. It closes before
        // activation, so handles copied by waking components are left alone.
        CloneScope scope;
        // Depth first; every copy is mapped before any handle is remapped.
        auto copyTree = [&](auto& self, const SceneObject& src, Transform* newParent) -> SceneObject& {
            auto o = std::make_unique<SceneObject>(src.Name());
            SceneObject& dst = *o;
            if (intoTemplate)
                templates_.push_back(std::move(o));
            else
                Adopt(std::move(o));
            made.push_back(&dst);
            // The fields are written directly, without setters, while the tree is still half
            // built.
            dst.activeSelf_ = src.activeSelf_;
            dst.layer_ = src.layer_;
            const Transform& st = src.GetTransform();
            Transform& dt = dst.GetTransform();
            dt.localPosition_ = st.localPosition_;
            dt.localRotation_ = st.localRotation_;
            dt.localScale_ = st.localScale_;
            scope.Map(&src, &dst);
            scope.Map(&st, &dt);
            // Starts at 1 because component 0 is the transform, which the new object already has
            // and which was filled in above.
            for (size_t i = 1; i < src.components_.size(); ++i) {
                const Component* sc = src.components_[i].get();
                // Components destroyed but not yet swept are left out.
                if (!sc || sc->destroyed_) continue;
                // A class that inherits CloneComponent would yield a copy of its base class, which
                // the assert below catches.
                std::unique_ptr<Component> cc = sc->CloneComponent();
                assert(typeid(*cc) == typeid(*sc) && "a component class lacks its own CloneComponent");
                cc->owner_ = &dst;
                dst.NoteComponent(*cc);
                scope.Map(sc, cc.get());
                dst.components_.push_back(std::move(cc));
            }
            if (newParent) {
                dt.parent_ = newParent;
                newParent->children_.push_back(&dt);
            }
            for (size_t i = 0; i < st.ChildCount(); ++i) self(self, st.Child(i)->Owner(), &dt);
            return dst;
        };
        // The root is copied without a parent and linked afterwards. When an object is cloned
        // under itself, the copying therefore does not walk into the new copy.
        SceneObject& root = copyTree(copyTree, source, nullptr);
        scope.RemapHandles();
        wanted = scope.CopyOf(want);

        Transform& rt = root.GetTransform();
        if (parent) {
            rt.parent_ = parent;
            parent->children_.push_back(&rt);
        }
        rt.dirty_ = false;
        rt.MarkDirty();
        // Set after the parent link, replacing the placement copied from the source.
        if (pos) rt.SetPosition(*pos);
        if (rot) rt.SetRotation(*rot);
    }
    // Adopted objects are in the scene already; they wake once the whole tree is there.
    if (!intoTemplate) made.front()->UpdateActivation();
    return wanted;
}

// Queues a weak handle. Queuing a target twice does no harm, as its handle reads as empty once the
// first entry is handled.
void Scene::Destroy(Object& target) { endOfFrame_.emplace_back(&target); }

void Scene::Destroy(Object& target, float delay) {
    if (delay <= 0) {
        Destroy(target);
        return;
    }
    // Due in float game time as a component would count it, kept against the origin so a
    // later move of the origin does not shift it.
    const float due = Time::GameTime() + delay;
    // With origin 1000, game time 5 and delay 2 this stores 1007. If the origin moves to 1005 and
    // game time to 0, 2 seconds still remain.
    delayed_.push_back({RefBase(&target), Time::GameOrigin() + due});
}

// Runs the last steps at once but leaves the memory to FlushDestroyed, so pointers held by a
// running walk stay valid. A target that is neither a scene object nor a component is ignored.
void Scene::DestroyImmediate(Object& target) {
    if (auto* o = dynamic_cast<SceneObject*>(&target)) {
        DestroyObjectNow(*o);
    } else if (auto* c = dynamic_cast<Component*>(&target)) {
        if (dynamic_cast<Transform*>(c)) {
            DestroyObjectNow(c->Owner());  // a transform cannot leave its object
        } else {
            DestroyComponentNow(*c);
        }
    }
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    // Marked before the steps run, so a destroy call from inside them returns at once.
    c.destroyed_ = true;
    // Each step needs its counterpart: disable runs if the component was enabled, destroy if it
    // was woken.
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        GuardedStep(c, "disable", [&c] { c.OnDisabled(); });
    }
    if (c.woken_) GuardedStep(c, "destroy", [&c] { c.OnDestroyed(); });
    // Retired after its steps, so handles to the component still work inside them.
    c.Retire();
    if (c.owner_) c.owner_->InvalidateInheritedAlpha();
    // Tells FlushDestroyed that there is something to sweep.
    dirtyObjects_ = true;
}

void Scene::DestroyObjectNow(SceneObject& o) {
    if (o.destroyed_) return;
    // Children first, last child first, so each detaches cleanly from its parent.
    Transform& t = o.GetTransform();
    while (t.ChildCount() > 0) DestroyObjectNow(t.Child(t.ChildCount() - 1)->Owner());
    // Backwards, so the transform at index 0 goes last.
    for (size_t i = o.components_.size(); i-- > 0;)
        if (o.components_[i]) DestroyComponentNow(*o.components_[i]);
    o.destroyed_ = true;
    o.activeInHierarchy_ = false;
    // Detached after the components' destroy steps, which can still see the parent.
    t.DetachFromParent();
    o.Retire();
    dirtyObjects_ = true;
}

// Calls f for components that have the step and are enabled, on active objects. steps_ on the
// object combines its components' bits, so an object without the step is skipped with one test.
template <class F>
void Scene::ForEachActive(unsigned step, F&& f) {
    // The count is fixed at the start: objects added during the walk wait for the next one.
    // Indexing stays valid if the list grows.
    size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        SceneObject* o = objects_[i].get();
        if (!(o->steps_ & step) || !o->ActiveInHierarchy()) continue;
        for (size_t k = 1; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (!c || !(c->steps_ & step) || c->destroyed_ || !c->enabled_ || !Takes(*c)) continue;
            f(*o, *c);
            if (!o->ActiveInHierarchy()) break;
        }
    }
}

namespace {
// The component's position on its object, used as a sort key. It must be on that object, as
// nothing else ends the search.
size_t IndexOn(const SceneObject& o, const Component& c) {
    size_t i = 0;
    while (o.ComponentAt(i) != &c) ++i;
    return i;
}
}  // namespace

void Scene::RunFirstFrames() {
    FinishLoading();
    if (unstarted_.empty()) return;
    // In the order a walk over the whole scene would take: objects in creation order, then
    // components in their order on the object.
    starters_.clear();
    for (const RefBase& r : unstarted_)
        if (auto* c = static_cast<Component*>(r.GetObject()); c && !c->started_)
            starters_.push_back({c->owner_->order_, IndexOn(*c->owner_, *c), c});
    // Emptied before the walk, so what is found here later was added by the steps it runs.
    unstarted_.clear();
    std::sort(starters_.begin(), starters_.end());
    // A component can be queued more than once; sorting has put its entries side by side.
    starters_.erase(std::unique(starters_.begin(), starters_.end(),
                                [](const Starter& a, const Starter& b) { return a.component == b.component; }),
                    starters_.end());
    const uint64_t orderLimit = nextOrder_;  // objects made during the walk wait for the next frame
    for (size_t i = 0; i < starters_.size(); ++i) {
        Component& c = *starters_[i].component;  // freed only at the end of the frame
        // Checked again because an earlier first-frame step may have destroyed or started it.
        if (c.destroyed_ || c.started_) continue;
        // Destroyed before its first frame (a duplicate manager removing itself on waking): it
        // never takes part, so its first-frame step would only act for an object about to go.
        if (!endOfFrame_.empty() && DestroyPending(c)) continue;
        if (!c.woken_ || !c.enabled_ || !c.owner_->ActiveInHierarchy() || !Takes(c)) {
            // Still ready, only not in this mode: it stays. Otherwise it comes back when enabled.
            if (c.enabledCalled_) unstarted_.emplace_back(&c);
            continue;
        }
        // Set even for a component without a first-frame step, since the later walks skip
        // components that have not started.
        c.started_ = true;
        if (c.steps_ & Component::kFirstFrameStep) GuardedStep(c, "first frame", [&c] { c.FirstFrame(); });
        if (!unstarted_.empty()) JoinLateStarters(i, orderLimit);
    }
}

// Lets components made ready by the step just run join the current walk if their place is still
// ahead. With the cursor at order 3, one on object 5 joins, while one on object 2 waits for the
// next frame.
void Scene::JoinLateStarters(size_t cursor, uint64_t orderLimit) {
    // A copy, because the insert below may move the vector's storage.
    const Starter at = starters_[cursor];
    size_t kept = 0;
    for (size_t k = 0; k < unstarted_.size(); ++k) {
        auto* c = static_cast<Component*>(unstarted_[k].GetObject());
        if (!c || c->started_) continue;
        const Starter s{c->owner_->order_, IndexOn(*c->owner_, *c), c};
        if (s.order < orderLimit && at < s) {
            // Inserted after the cursor and in order, so the caller's index still points at the
            // current entry.
            starters_.insert(std::upper_bound(starters_.begin() + cursor + 1, starters_.end(), s), s);
        } else {
            unstarted_[kept++] = unstarted_[k];
        }
    }
    unstarted_.resize(kept);
}

// Whether the component, its object or an object above it is queued for the end of this frame. A
// queued transform stands for its object. Delayed destructions do not count until they move into
// that queue.
bool Scene::DestroyPending(const Component& c) const {
    for (const RefBase& r : endOfFrame_) {
        const Object* target = r.GetObject();
        if (!target) continue;
        if (target == &c) return true;
        const SceneObject* o = dynamic_cast<const SceneObject*>(target);
        if (!o)
            if (const auto* t = dynamic_cast<const Transform*>(target)) o = &t->Owner();
        if (o && c.owner_->GetTransform().IsChildOf(o->GetTransform())) return true;
    }
    return false;
}

void Scene::RunSteps() {
    ForEachActive(Component::kStepStep, [](SceneObject&, Component& c) {
        // A component enabled after RunFirstFrames waits here until it has started.
        if (c.started_) GuardedStep(c, "step", [&c] { c.Step(); });
    });
}

void Scene::RunAfterSteps() {
    ForEachActive(Component::kAfterStepStep, [](SceneObject&, Component& c) {
        if (c.started_) GuardedStep(c, "after-step", [&c] { c.AfterStep(); });
    });
}

void Scene::RunBeforeRender() {
    size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        SceneObject* o = objects_[i].get();
        // Only objects with a component that has a before-render step ask their renderers.
        if (!(o->steps_ & Component::kBeforeRenderStep) || !o->ActiveInHierarchy()) continue;
        // One visible renderer is enough for all the object's components. This is settled before
        // their steps run, so a step that hides the renderer does not stop the rest.
        bool visible = false;
        for (auto& c : o->components_)
            if (c && !c->destroyed_ && c->enabled_ && c->IsRenderer() && c->Visible()) visible = true;
        if (!visible) continue;
        for (size_t k = 1; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c && (c->steps_ & Component::kBeforeRenderStep) && !c->destroyed_ && c->enabled_ && c->started_ &&
                Takes(*c))
                GuardedStep(*c, "before-render", [c] { c->BeforeRender(); });
            if (o->destroyed_) break;
        }
    }
}

void Scene::RunDrawImmediate() {
    ForEachActive(Component::kDrawImmediateStep, [](SceneObject&, Component& c) {
        if (c.started_) GuardedStep(c, "immediate-mode drawing", [&c] { c.DrawImmediate(); });
    });
}

void Scene::FlushDestroyed() {
    // Delayed destructions that came due (game time), then this frame's destructions.
    const double now = Time::GameOrigin() + Time::GameTime();
    // Removal moves the last entry into the gap, so the index stays put to check that entry next.
    for (size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].target.Alive()) {
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else if (now >= delayed_[i].at) {
            endOfFrame_.push_back(delayed_[i].target);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    // The size is read on each pass, so targets queued by a destroy step go in this same flush.
    for (size_t i = 0; i < endOfFrame_.size(); ++i)
        if (Object* o = endOfFrame_[i].GetObject()) DestroyImmediate(*o);
    endOfFrame_.clear();

    if (!dirtyObjects_) return;
    dirtyObjects_ = false;
    // Moves destroyed objects and components into the graveyards, then closes the gaps.
    // Destructors run once both lists are whole again.
    auto sweep = [this](std::vector<std::unique_ptr<SceneObject>>& list) {
        for (auto& o : list) {
            if (o->destroyed_) {
                graveyard_.push_back(std::move(o));
                continue;
            }
            auto& cs = o->components_;
            for (auto& c : cs)
                if (c && c->destroyed_) componentGraveyard_.push_back(std::move(c));
            cs.erase(std::remove(cs.begin(), cs.end(), nullptr), cs.end());
            // Rebuilt from the remaining components, so the walks stop visiting an object for a
            // step it no longer has.
            o->steps_ = 0;
            for (size_t k = 1; k < cs.size(); ++k) o->steps_ |= cs[k]->steps_;
        }
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    };
    sweep(objects_);
    sweep(templates_);
    graveyard_.clear();
    componentGraveyard_.clear();
}

}  // namespace eng
