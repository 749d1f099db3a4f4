// The model's edits of the scene: selection, hierarchy, transform, commands and tile painting.
// Each one records itself as an undo step (EditorModel::Edit).
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "editor/EditorModel.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Tilemap.h"

namespace editor {

// --- selection ---

eng::SceneObject* EditorModel::Selected() const { return HasScene() ? selected_.Get() : nullptr; }

void EditorModel::Select(eng::SceneObject* object) {
    // What was typed for the old selection is entered before the inspector shows the new one.
    if (object != Selected()) CommitHeld();
    selected_ = object;
}

std::vector<eng::SceneObject*> EditorModel::Roots() const {
    std::vector<eng::SceneObject*> roots;
    if (!HasScene()) return roots;
    const eng::Scene& scene = engine_->GetScene();
    for (size_t i = 0; i < scene.ObjectCount(); ++i)
        if (eng::SceneObject* o = scene.ObjectAt(i); o && !o->GetTransform().Parent()) roots.push_back(o);
    return roots;
}

ObjectPath EditorModel::PathOf(const eng::SceneObject& object) const {
    ObjectPath path;
    const eng::Transform* t = &object.GetTransform();
    for (; t->Parent(); t = t->Parent()) path.push_back(t->SiblingIndex());
    const std::vector<eng::SceneObject*> roots = Roots();
    const auto root = std::find(roots.begin(), roots.end(), &t->Owner());
    path.push_back(root == roots.end() ? -1 : static_cast<int>(root - roots.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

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
    if (held_ && !held_->field && held_->object.Get() == &object) held_.reset();
    return Edit([&] {
        if (object.Name() == name) return false;
        object.SetName(std::move(name));
        return true;
    });
}

eng::SceneObject* EditorModel::CreateEmpty(eng::SceneObject* parent, std::string name) {
    eng::SceneObject* made = nullptr;
    Edit([&] {
        made = &GetScene().CreateObject(std::move(name), parent ? &parent->GetTransform() : nullptr);
        return true;
    });
    Select(made);
    return made;
}

eng::SceneObject* EditorModel::Duplicate(eng::SceneObject& object) {
    eng::SceneObject* copy = nullptr;
    Edit([&] {
        eng::Transform* parent = object.GetTransform().Parent();
        copy = &GetScene().Clone(object, parent);
        if (parent) copy->GetTransform().SetSiblingIndex(object.GetTransform().SiblingIndex() + 1);
        return true;
    });
    Select(copy);
    return copy;
}

bool EditorModel::Delete(eng::SceneObject& object) {
    CommitHeld();
    return Edit([&] {
        GetScene().DestroyImmediate(object);
        return true;
    });
}

bool EditorModel::Reparent(eng::SceneObject& object, eng::SceneObject* parent, int siblingIndex) {
    return Edit([&] {
        eng::Transform& t = object.GetTransform();
        eng::Transform* p = parent ? &parent->GetTransform() : nullptr;
        if (p && p->IsChildOf(t)) {
            eng::Log::Warning("editor: " + object.Name() + " cannot move under its own child " + parent->Name());
            return false;
        }
        const bool sameParent = t.Parent() == p;
        if (sameParent && (siblingIndex < 0 || siblingIndex == t.SiblingIndex())) return false;
        t.SetParent(p, true);
        if (siblingIndex >= 0) t.SetSiblingIndex(siblingIndex);
        return true;
    });
}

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

eng::Component* EditorModel::AddComponent(eng::SceneObject& object, std::string_view typeName) {
    eng::Component* made = nullptr;
    Edit([&] {
        made = format_.addComponent ? format_.addComponent(object, typeName) : nullptr;
        if (!made) eng::Log::Warning("editor: no component type named " + std::string(typeName));
        return made != nullptr;
    });
    return made;
}

bool EditorModel::RemoveComponent(eng::Component& component) {
    return Edit([&] {
        if (&component == &component.Owner().GetTransform()) return false;  // every object keeps one
        GetScene().DestroyImmediate(component);
        return true;
    });
}

// --- transform ---

bool EditorModel::SetLocalPosition(eng::Transform& t, eng::Vec3 position) {
    return Edit([&] {
        t.SetLocalPosition(position);
        return true;
    });
}

bool EditorModel::SetLocalEulerAngles(eng::Transform& t, eng::Vec3 degrees) {
    return Edit([&] {
        t.SetLocalEulerAngles(degrees);
        return true;
    });
}

bool EditorModel::SetLocalScale(eng::Transform& t, eng::Vec3 scale) {
    return Edit([&] {
        t.SetLocalScale(scale);
        return true;
    });
}

bool EditorModel::DragSelection(eng::Vec2 fromPixel, eng::Vec2 toPixel) {
    eng::SceneObject* o = Selected();
    if (!o) return false;
    return Edit([&] {
        eng::Transform& t = o->GetTransform();
        const eng::Vec3 at = t.Position();
        const eng::Vec3 delta = view_.OnPlaneFacingView(toPixel, at) - view_.OnPlaneFacingView(fromPixel, at);
        t.SetPosition(at + delta);
        return true;
    });
}

// --- commands ---

namespace {
const eng::TypeInfo* TypeOf(const eng::Component& component) { return eng::TypeRegistry::FindId(typeid(component)); }
}  // namespace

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
            method->invoke(dynamic_cast<void*>(&component), {});
        } catch (const std::exception& e) {
            eng::Log::Error("editor: " + method->name + " failed: " + e.what());
            return false;
        }
        return true;
    });
}

// --- tile painting ---

std::vector<eng::Tile> EditorModel::Palette(const eng::Tilemap& map) const {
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
        if (now && now->name == brush.name && now->sprite == brush.sprite) return false;
        map.SetTile(cell, brush.name, brush.sprite);
        return true;
    });
}

bool EditorModel::EraseTile(eng::Tilemap& map, eng::Vec3i cell) {
    return Edit([&] {
        if (!map.HasTile(cell)) return false;
        map.ClearTile(cell);
        return true;
    });
}

std::optional<eng::Vec3i> EditorModel::CellUnder(const eng::Tilemap& map, eng::Vec2 viewPixel) const {
    // The plane of layer 0: through the origin of cell (0,0,0), spanned by the cell x and y axes.
    const eng::Vec3 origin = map.CellToWorld({0, 0, 0});
    const eng::Vec3 ax = map.CellToWorld({1, 0, 0}) - origin;
    const eng::Vec3 ay = map.CellToWorld({0, 1, 0}) - origin;
    const eng::Vec3 normal = ax.Cross(ay);
    const eng::Ray ray = view_.RayAt(viewPixel);
    const float along = ray.direction.Dot(normal);
    if (normal.Dot(normal) < 1e-12f || std::abs(along) < 1e-9f) return std::nullopt;
    const float t = (origin - ray.origin).Dot(normal) / along;
    eng::Vec3i cell = map.WorldToCell(ray.origin + ray.direction * t);
    cell.z = 0;
    return cell;
}

}  // namespace editor
