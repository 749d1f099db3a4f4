// The model's edits of the scene: selection, hierarchy, transform, commands and tile painting.
// Each one records itself as an undo step (EditorModel::Edit).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <map>

#include "editor/EditorModel.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/render/Tilemap.h"
#include "engine/scene/SceneFile.h"

namespace editor {

// --- selection ---

eng::SceneObject* EditorModel::Selected() const { return HasScene() ? selected_.Get() : nullptr; }

// Null clears the selection. Selecting the object that is selected already leaves the typed text
// held, so a repeated click does not enter it early.
void EditorModel::Select(eng::SceneObject* object) {
    // What was typed for the old selection is entered before the inspector shows the new one.
    if (object != Selected()) CommitHeld();
    selected_ = object;
}

// Top-level objects in scene order, empty without a scene. The place in this list is the root
// index that RootIndex, PathOf and Resolve count by, so the three must keep using the same list.
std::vector<eng::SceneObject*> EditorModel::Roots() const {
    std::vector<eng::SceneObject*> roots;
    if (!HasScene()) return roots;
    const eng::Scene& scene = engine_->GetScene();
    for (size_t i = 0; i < scene.ObjectCount(); ++i)
        if (eng::SceneObject* o = scene.ObjectAt(i); o && !o->GetTransform().Parent()) roots.push_back(o);
    return roots;
}

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The second text must be in lower case already: callers lower the search once and then test many
// names against it.
bool Holds(std::string_view name, const std::string& lowerText) {
    return lowerText.empty() || Lower(name).find(lowerText) != std::string::npos;
}

// In sibling order, and in the same form as Roots(), so that CopyName can take the siblings of a
// child or of a top-level object alike.
std::vector<eng::SceneObject*> Children(eng::Transform& parent) {
    std::vector<eng::SceneObject*> out;
    for (size_t i = 0; i < parent.ChildCount(); ++i) out.push_back(&parent.Child(i)->Owner());
    return out;
}

// "Door" gives "Door (1)", "Door (1)" gives "Door (2)": the first number no sibling has.
std::string CopyName(const std::string& name, const std::vector<eng::SceneObject*>& siblings) {
    // The ending is cut only when there is at least one character between the brackets and all are
    // digits. "Door (1)" becomes "Door", while "Door ()" and "Door (old)" stay whole and get a
    // number after them, as in "Door (old) (1)".
    std::string base = name;
    if (const size_t open = base.rfind(" ("); open != std::string::npos && base.back() == ')' &&
                                              base.size() > open + 3 &&
                                              base.find_first_not_of("0123456789", open + 2) == base.size() - 1)
        base.resize(open);
    // Counting starts at 1 whatever number the name had, so gaps are filled: a copy of "Door (3)"
    // is "Door (1)" if no sibling has that name. The loop ends because the siblings are finite in
    // number.
    for (int n = 1;; ++n) {
        const std::string candidate = base + " (" + std::to_string(n) + ")";
        if (std::none_of(siblings.begin(), siblings.end(), [&](eng::SceneObject* o) { return o->Name() == candidate; }))
            return candidate;
    }
}

// Whether the type is one a scene holds once (a manager) and the scene has it already.
bool HasItsOne(const eng::Scene& scene, std::string_view typeName) {
    // A type the registry does not know, or one without the oneInScene mark, is never held back
    // here.
    const eng::TypeInfo* type = eng::TypeRegistry::FindName(typeName);
    if (!type || !type->oneInScene) return false;
    // The inner loop starts at 1, so component 0 of an object is not looked at. Destroyed
    // components do not count, and typeid of the object itself means the exact type is compared: a
    // component of a derived type is not a match.
    for (size_t i = 0; i < scene.ObjectCount(); ++i)
        if (const eng::SceneObject* o = scene.ObjectAt(i))
            for (size_t k = 1; k < o->ComponentCount(); ++k)
                if (const eng::Component* c = o->ComponentAt(k); c && !c->Destroyed() && eng::TypeRegistry::FindId(typeid(*c)) == type)
                    return true;
    return false;
}

}  // namespace

// True means the edit is refused, and the warning has been logged already, so callers just return.
// With rootToo false the root of an instance passes, as it may be moved or copied as a whole; with
// true the root is refused too, as for adding children or components.
bool EditorModel::InsideInstance(const eng::SceneObject& object, bool rootToo) const {
    const std::string from = TemplateOf(object);
    if (from.empty() || (!rootToo && !object.InstanceOf().empty())) return false;
    eng::Log::Warning("editor: " + object.Name() + " comes from the template " + from + "; change it there");
    return true;
}

// Gives -1 for an object that has a parent, since only top-level objects are in the list.
int EditorModel::RootIndex(const eng::SceneObject& object) const {
    const std::vector<eng::SceneObject*> roots = Roots();
    const auto it = std::find(roots.begin(), roots.end(), &object);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

// Matches come in the order the hierarchy shows them, parents before children. An object that does
// not match still has its children searched, and an empty text finds every object.
std::vector<eng::SceneObject*> EditorModel::Search(std::string_view text) const {
    std::vector<eng::SceneObject*> found;
    const std::string lower = Lower(text);
    // Depth first, by an explicit stack: a deep file cannot run the walk out of stack.
    std::vector<eng::SceneObject*> stack;
    const std::vector<eng::SceneObject*> roots = Roots();
    // The stack gives back the last one pushed, so roots and children go in backwards. With roots
    // A and D, and B and C under A, the walk visits A, B, C, D.
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        eng::SceneObject* o = stack.back();
        stack.pop_back();
        if (Holds(o->Name(), lower)) found.push_back(o);
        const eng::Transform& t = o->GetTransform();
        // The test comes before the decrement, so the unsigned index stops at 0 instead of
        // wrapping round.
        for (size_t i = t.ChildCount(); i-- > 0;) stack.push_back(&t.Child(i)->Owner());
    }
    return found;
}

// A path is a list of places from the top down: {2, 0} is the first child of the third top-level
// object. It holds no pointers, so it can outlive the object it was taken from; Resolve turns it
// back into an object.
ObjectPath EditorModel::PathOf(const eng::SceneObject& object) const {
    ObjectPath path;
    const eng::Transform* t = &object.GetTransform();
    // The climb meets the deepest index first and the root last, which is why the list is reversed
    // at the end.
    for (; t->Parent(); t = t->Parent()) path.push_back(t->SiblingIndex());
    const std::vector<eng::SceneObject*> roots = Roots();
    const auto root = std::find(roots.begin(), roots.end(), &t->Owner());
    // An object whose root is not in the scene's list gets -1, which Resolve answers with null.
    path.push_back(root == roots.end() ? -1 : static_cast<int>(root - roots.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

// Every index is checked against the tree as it is now, so a path that no longer fits gives null.
// One that still fits gives whichever object stands there now, which need not be the one the path
// was taken from.
eng::SceneObject* EditorModel::Resolve(const ObjectPath& path) const {
    if (path.empty()) return nullptr;
    const std::vector<eng::SceneObject*> roots = Roots();
    if (path[0] < 0 || path[0] >= static_cast<int>(roots.size())) return nullptr;
    eng::Transform* t = &roots[path[0]]->GetTransform();
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] < 0 || path[i] >= static_cast<int>(t->ChildCount())) return nullptr;
        t = t->Child(path[i]);
    }
    return &t->Owner();
}

// --- hierarchy ---

bool EditorModel::Rename(eng::SceneObject& object, std::string name) {
    // A name still being typed for this object is dropped, as the new name replaces it. Left in
    // place, a later CommitHeld would write the typed name over this one. A held entry with no
    // field is a name.
    if (held_ && !held_->field && held_->object.Get() == &object) held_.reset();
    return Edit([&] {
        if (object.Name() == name) return false;
        object.SetName(std::move(name));
        return true;
    });
}

eng::SceneObject* EditorModel::CreateEmpty(eng::SceneObject* parent, std::string name) {
    // A template has one top-level object: what is made in it goes under it.
    if (!parent && template_ && !Roots().empty()) parent = Roots().front();
    // The root of an instance is refused as a parent too, because a child added under it would not
    // belong to the template.
    if (parent && InsideInstance(*parent, true)) return nullptr;
    eng::SceneObject* made = nullptr;
    Edit([&] {
        made = &GetScene().CreateObject(std::move(name), parent ? &parent->GetTransform() : nullptr);
        return true;
    });
    Select(made);
    return made;
}

eng::SceneObject* EditorModel::Duplicate(eng::SceneObject& object) {
    // The root of an instance may be copied as a whole; an object further inside it may not.
    if (InsideInstance(object, false)) return nullptr;
    eng::SceneObject* copy = nullptr;
    Edit([&] {
        eng::Transform* parent = object.GetTransform().Parent();
        copy = &GetScene().Clone(object, parent);
        // The siblings are listed after the clone is made, so the copy is among them under the
        // name Clone gave it.
        copy->SetName(CopyName(object.Name(), parent ? Children(*parent) : Roots()));
        // The copy is marked with the same template, so TemplateOf and InsideInstance treat it as
        // an instance like the first.
        copy->SetInstanceOf(object.InstanceOf());
        // The copy goes right after the original: a child at index 2 gets its copy at 3. Top-level
        // objects have no parent to order them, so the scene does it by root index.
        if (parent)
            copy->GetTransform().SetSiblingIndex(object.GetTransform().SiblingIndex() + 1);
        else
            GetScene().SetRootIndex(*copy, RootIndex(object) + 1);
        return true;
    });
    Select(copy);
    return copy;
}

bool EditorModel::Delete(eng::SceneObject& object) {
    // Typed text is entered while its object still exists, and before the deletion, so that it is
    // an edit of its own.
    CommitHeld();
    // Checked before the next line, so that undoSelection_ is not overwritten when no deletion can
    // take place.
    if (!HasScene() || mode_ != EditorMode::Edit) return false;
    // The path has to be taken while the object is still in the tree; after the deletion a pointer
    // could not tell where it stood.
    undoSelection_ = PathOf(object);
    return Edit([&] {
        GetScene().DestroyImmediate(object);
        return true;
    });
}

namespace {

// Levels from the top down to `t` (1 for a top-level object).
size_t LevelOf(const eng::Transform* t) {
    size_t n = 0;
    for (; t; t = t->Parent()) ++n;
    return n;
}

// Levels of the subtree under `root`, itself included; walked without recursion.
size_t HeightOf(const eng::Transform& root) {
    // An object without children has height 1, one with a child and a grandchild 3. The order of
    // the visits does not matter, as only the greatest level is kept.
    size_t height = 0;
    std::vector<std::pair<const eng::Transform*, size_t>> todo{{&root, 1}};
    while (!todo.empty()) {
        const auto [t, level] = todo.back();
        todo.pop_back();
        height = std::max(height, level);
        for (size_t i = 0; i < t->ChildCount(); ++i) todo.emplace_back(t->Child(i), level + 1);
    }
    return height;
}

}  // namespace

// A null parent means the top level. A negative siblingIndex names no place: under the same parent
// it changes nothing, and under a new one the object stays where SetParent puts it.
bool EditorModel::Reparent(eng::SceneObject& object, eng::SceneObject* parent, int siblingIndex) {
    // What a save keeps of an instance is its root's placement: nothing moves into or out of it.
    if (InsideInstance(object, false) || (parent && InsideInstance(*parent, true))) return false;
    return Edit([&] {
        eng::Transform& t = object.GetTransform();
        eng::Transform* p = parent ? &parent->GetTransform() : nullptr;
        if (!p && template_ && t.Parent()) {
            eng::Log::Warning("editor: a template has one top-level object; " + object.Name() + " stays under it");
            return false;
        }
        // Moving an object under its own descendant would make the parent chain a loop, and the
        // walks up by Parent() would not end.
        if (p && p->IsChildOf(t)) {
            eng::Log::Warning("editor: " + object.Name() + " cannot move under its own child " + parent->Name());
            return false;
        }
        // The scene files refuse deeper trees: a save must load again.
        if (p && LevelOf(p) + HeightOf(t) > eng::kMaxSceneDepth) {
            // A parent at level 3 that takes a subtree of height 2 makes 5 levels. Reaching the
            // limit exactly is still allowed.
            eng::Log::Warning("editor: " + object.Name() + " cannot move under " + parent->Name() + ": the hierarchy would be deeper than " +
                              std::to_string(eng::kMaxSceneDepth) + " levels");
            return false;
        }
        // The place is compared within the parent's children or within the top-level objects,
        // whichever the object is in, so dropping it where it stands is no change.
        const bool sameParent = t.Parent() == p;
        const int now = p ? t.SiblingIndex() : RootIndex(object);
        if (sameParent && (siblingIndex < 0 || siblingIndex == now)) return false;
        t.SetParent(p, true);
        // The index counts among the new siblings, so it can be set only once the parent has
        // changed.
        if (p && siblingIndex >= 0) t.SetSiblingIndex(siblingIndex);
        if (!p) GetScene().SetRootIndex(object, siblingIndex);
        return true;
    });
}

// For children only: a top-level object gets false here and is reordered through Reparent with a
// null parent.
bool EditorModel::SetSiblingIndex(eng::SceneObject& object, int index) {
    return Edit([&] {
        eng::Transform& t = object.GetTransform();
        if (!t.Parent() || index == t.SiblingIndex()) return false;
        t.SetSiblingIndex(index);
        return true;
    });
}

bool EditorModel::SetActive(eng::SceneObject& object, bool active) {
    return Edit([&] {
        if (object.ActiveSelf() == active) return false;
        object.SetActive(active);
        return true;
    });
}

bool EditorModel::SetLayer(eng::SceneObject& object, int layer) {
    return Edit([&] {
        if (object.Layer() == layer) return false;
        object.SetLayer(layer);
        return true;
    });
}

// Returns null when the object is in an instance, the scene has its one component of that type, or
// the type cannot be made.
eng::Component* EditorModel::AddComponent(eng::SceneObject& object, std::string_view typeName) {
    if (InsideInstance(object, true)) return nullptr;
    eng::Component* made = nullptr;
    Edit([&] {
        if (HasItsOne(GetScene(), typeName)) {
            eng::Log::Warning("editor: the scene has its " + std::string(typeName) + " already (one a scene)");
            return false;
        }
        // Making the component is left to the scene format's function. With none set, the result
        // is the same as for an unknown type.
        made = format_.addComponent ? format_.addComponent(object, typeName) : nullptr;
        if (!made) eng::Log::Warning("editor: no component type named " + std::string(typeName));
        return made != nullptr;
    });
    return made;
}

// Uses the same HasItsOne test as AddComponent, so a type the list offers is not then refused for
// being in the scene already.
std::vector<std::string> EditorModel::AddableComponents(std::string_view search) const {
    std::vector<std::string> out;
    if (!format_.componentTypes || !HasScene()) return out;
    const std::string lower = Lower(search);
    for (std::string& name : format_.componentTypes())
        if (Holds(name, lower) && !HasItsOne(engine_->GetScene(), name)) out.push_back(std::move(name));
    return out;
}

bool EditorModel::RemoveComponent(eng::Component& component) {
    if (InsideInstance(component.Owner(), true)) return false;
    return Edit([&] {
        if (&component == &component.Owner().GetTransform()) return false;  // every object keeps one
        // The component is destroyed at once, so the caller's reference must not be used after
        // this returns true.
        GetScene().DestroyImmediate(component);
        return true;
    });
}

// --- transform ---

bool EditorModel::SetLocalPosition(eng::Transform& t, eng::Vec3 position) {
    // The three transform setters go through EditValue, as SetField does, and not through Edit as
    // the hierarchy edits do. They report a change without comparing the old value with the new.
    return EditValue([&] {
        t.SetLocalPosition(position);
        return true;
    });
}

bool EditorModel::SetLocalEulerAngles(eng::Transform& t, eng::Vec3 degrees) {
    return EditValue([&] {
        t.SetLocalEulerAngles(degrees);
        return true;
    });
}

bool EditorModel::SetLocalScale(eng::Transform& t, eng::Vec3 scale) {
    return EditValue([&] {
        t.SetLocalScale(scale);
        return true;
    });
}

// --- commands ---

namespace {
// typeid on a reference gives the object's real class, not Component. The result is null when that
// class is not registered, and callers have to check.
const eng::TypeInfo* TypeOf(const eng::Component& component) { return eng::TypeRegistry::FindId(typeid(component)); }
}  // namespace

// Lists the public methods that are not static. A component of an unregistered type has none.
std::vector<std::string> EditorModel::Commands(const eng::Component& component) const {
    std::vector<std::string> names;
    if (const eng::TypeInfo* type = TypeOf(component))
        for (const eng::MethodInfo* m : type->AllMethods())
            if (!m->isStatic && m->isPublic) names.push_back(m->name);
    return names;
}

bool EditorModel::RunCommand(eng::Component& component, std::string_view command) {
    const eng::TypeInfo* type = TypeOf(component);
    const eng::MethodInfo* method = type ? type->FindMethod(command) : nullptr;
    if (!method || method->isStatic) {
        eng::Log::Warning("editor: " + eng::TypeRegistry::NameOf(typeid(component)) + " has no command " +
                          std::string(command));
        return false;
    }
    return Edit([&] {
        try {
            // The invoke function takes an untyped pointer. dynamic_cast to void* gives the
            // address of the whole object, which can differ from that of its Component part under
            // multiple inheritance. The empty list means the command is run without arguments.
            method->invoke(dynamic_cast<void*>(&component), {});
        } catch (const std::exception& e) {
            // A command that throws a standard exception is logged and reported as false, so it
            // does not unwind through Edit.
            eng::Log::Error("editor: " + method->name + " failed: " + e.what());
            return false;
        }
        return true;
    });
}

// --- templates ---

eng::SceneObject* EditorModel::PlaceTemplate(std::string_view name, eng::SceneObject* parent) {
    // Under another instance it would not be kept: such a place means the top level.
    if (parent && !TemplateOf(*parent).empty()) parent = nullptr;
    if (template_) {
        eng::Log::Warning("editor: a template cannot hold another template's instance; open a scene to place " + std::string(name));
        return nullptr;
    }
    eng::SceneObject* placed = nullptr;
    Edit([&] {
        std::string why;
        // The format's function fills in the reason when it fails; without such a function the
        // reason in the warning is empty.
        placed = format_.placeTemplate ? format_.placeTemplate(GetScene(), name, parent, why) : nullptr;
        if (!placed) eng::Log::Warning("editor: cannot place " + std::string(name) + ": " + why);
        return placed != nullptr;
    });
    // Selected only on success, so a failed placement leaves the selection as it was.
    if (placed) Select(placed);
    return placed;
}

// The nearest mark on the way up wins, starting with the object itself, so the root of an instance
// answers with its own template. Empty means the object comes from none.
std::string EditorModel::TemplateOf(const eng::SceneObject& object) const {
    for (const eng::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (!t->Owner().InstanceOf().empty()) return t->Owner().InstanceOf();
    return {};
}

// --- tile painting ---

std::vector<eng::Tile> EditorModel::Palette(const eng::Tilemap& map) const {
    // Keyed by name, so the palette is sorted and has each name once. emplace keeps the first tile
    // met under a name, even when a later one has another sprite.
    std::map<std::string, eng::Tile> byName;
    map.ForEachTile([&](eng::Vec3i, const eng::Tile& tile) { byName.emplace(tile.name, tile); });
    std::vector<eng::Tile> tiles;
    for (auto& [name, tile] : byName) tiles.push_back(tile);
    return tiles;
}

bool EditorModel::PaintTile(eng::Tilemap& map, eng::Vec3i cell, const eng::Tile& brush) {
    if (brush.name.empty()) return false;
    return Edit([&] {
        const eng::Tile* now = map.GetTile(cell);
        // Painting a cell with what it holds already is no change, so resting the brush on one
        // cell does not count as edit after edit.
        if (now && now->name == brush.name && now->sprite == brush.sprite) return false;
        return map.SetTile(cell, brush.name, brush.sprite);  // false outside the map's range
    });
}

bool EditorModel::EraseTile(eng::Tilemap& map, eng::Vec3i cell) {
    return Edit([&] {
        // An empty cell has nothing to erase and is reported as no change.
        if (!map.HasTile(cell)) return false;
        map.ClearTile(cell);
        return true;
    });
}

std::optional<eng::Vec3i> EditorModel::CellUnder(const eng::Tilemap& map, eng::Vec2 viewPixel) const {
    // The plane of layer 0: through the origin of cell (0,0,0), spanned by the cell x and y axes.
    const eng::Vec3 origin = map.CellToWorld({0, 0, 0});
    // Differences of world points, so the axes carry the map's rotation and scale, and the plane
    // tilts with the map.
    const eng::Vec3 ax = map.CellToWorld({1, 0, 0}) - origin;
    const eng::Vec3 ay = map.CellToWorld({0, 1, 0}) - origin;
    const eng::Vec3 normal = ax.Cross(ay);
    const eng::Ray ray = view_.RayAt(viewPixel);
    const float along = ray.direction.Dot(normal);
    // No cell when the axes span no plane (one has no length or they are parallel), or when the
    // ray runs along the plane. This also keeps the division below from a divisor near zero.
    if (normal.Dot(normal) < 1e-12f || std::abs(along) < 1e-9f) return std::nullopt;
    // The distance to the plane along the normal, divided by how much of it one step of the ray
    // covers. With the origin at zero, normal (0,0,1), and a ray from z = -10 along (0,0,1), t is
    // 10.
    const float t = (origin - ray.origin).Dot(normal) / along;
    eng::Vec3i cell = map.WorldToCell(ray.origin + ray.direction * t);
    // The point lies on the plane of layer 0, where rounding could tip it into the layer next to
    // it.
    cell.z = 0;
    return cell;
}

}  // namespace editor
