// Saving scenes and templates (the format is described in SceneFile.h).
#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/files/AtomicFile.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/SceneFile.h"
#include "engine/text/SafeText.h"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

// Callers add all objects first and then call Write once: the id table and the first error stay in
// the writer and are not reset. It holds bare pointers, so the objects must outlive it.
class Writer {
public:
    explicit Writer(bool isTemplate) : isTemplate_(isTemplate) {}

    // The order of these calls becomes the order of the entries and of newly given ids.
    void Add(const SceneObject& o) { objects_.push_back(&o); }

    std::optional<std::string> Write(std::string* why) {
        // Ids come before entries, because a parent or a referenced object may stand later in the
        // list than the entry that names it.
        AssignIds();
        Json root;
        root["format"] = kSceneFormatVersion;
        root["kind"] = isTemplate_ ? "template" : "scene";
        Json& list = root["objects"] = Json::array();
        for (const SceneObject* o : objects_) {
            list.push_back(ObjectEntry(*o));
            if (!error_.empty()) {
                if (why) *why = error_;
                return std::nullopt;
            }
        }
        return WriteJsonText(root);
    }

private:
    // Each object and component keeps the id it had in its file, so a save changes only the
    // lines of what changed; what has none yet (or shares one) takes the next above the
    // highest, in file order, and keeps it from now on. A transform shares its object's id.
    void AssignIds() {
        std::vector<const Object*> order;
        for (const SceneObject* o : objects_) {
            order.push_back(o);
            if (!o->InstanceOf().empty()) continue;  // its components come from its template
            // This loop and the one in ObjectEntry must pick the same components from index 1 on.
            // One missed here would be written with id 0, since the map lookup in ComponentEntry
            // inserts a zero for an unknown key.
            for (size_t i = 1; i < o->ComponentCount(); ++i)
                if (const Component* c = o->ComponentAt(i); c && !c->Destroyed()) order.push_back(c);
        }
        std::unordered_set<int64_t> taken;
        int64_t highest = 0;
        std::vector<const Object*> fresh;
        for (const Object* x : order) {
            // The first holder of an id keeps it. With file ids 5, 0, 5, 3 in order, the first and
            // last keep theirs, and the other two wait until the highest, 5, is known and then
            // become 6 and 7.
            if (x->FileId() > 0 && taken.insert(x->FileId()).second) {
                ids_[x] = x->FileId();
                highest = std::max(highest, x->FileId());
            } else {
                fresh.push_back(x);
            }
        }
        for (const Object* x : fresh) {
            ids_[x] = ++highest;
            x->SetFileId(highest);
        }
        // A reference to a transform thus resolves to its object's id. This runs after the fresh
        // ids are given, or new objects would have none to share.
        for (const SceneObject* o : objects_) ids_[&o->GetTransform()] = ids_[o];
    }

    // The id and name are written for each object; the other keys appear only when they differ
    // from the plain state (active, layer 0, no parent, identity transform).
    Json ObjectEntry(const SceneObject& o) {
        Json e;
        e["id"] = ids_[&o];
        e["name"] = o.Name();
        if (!o.InstanceOf().empty()) e["template"] = o.InstanceOf();
        if (!o.ActiveSelf()) e["active"] = false;
        if (o.Layer() != 0) e["layer"] = o.Layer();
        const Transform& t = o.GetTransform();
        // The parent has to be among the added objects. A template root that still hangs under
        // some other object therefore fails here.
        if (const Transform* p = t.Parent()) {
            auto it = ids_.find(&p->Owner());
            if (it == ids_.end()) return Fail(o, "", "its parent is not part of the file");
            e["parent"] = it->second;
            e["sibling"] = t.SiblingIndex();
        }
        const Vec3 pos = t.LocalPosition(), scale = t.LocalScale();
        const Quat rot = t.LocalRotation();
        if (!(pos == Vec3{})) e["position"] = Floats(o, "position", {pos.x, pos.y, pos.z});
        // A NaN fails these comparisons, so it reaches Floats and is refused instead of passing
        // for the identity rotation. The opposite quaternion (w of -1) is written out, although it
        // turns nothing.
        if (!(rot.x == 0 && rot.y == 0 && rot.z == 0 && rot.w == 1))
            e["rotation"] = Floats(o, "rotation", {rot.x, rot.y, rot.z, rot.w});
        if (!(scale == Vec3{1, 1, 1})) e["scale"] = Floats(o, "scale", {scale.x, scale.y, scale.z});
        // Floats only records a failure, so one check here covers position, rotation and scale.
        if (!error_.empty()) return {};
        if (!o.InstanceOf().empty()) return e;
        Json components = Json::array();
        for (size_t i = 1; i < o.ComponentCount(); ++i) {
            const Component* c = o.ComponentAt(i);
            if (!c || c->Destroyed()) continue;
            components.push_back(ComponentEntry(o, *c));
            if (!error_.empty()) return {};
        }
        if (!components.empty()) e["components"] = std::move(components);
        return e;
    }

    Json ComponentEntry(const SceneObject& o, const Component& c) {
        // The typeid of a reference gives the most derived type, so a component is saved as what
        // it really is, not as its base class.
        const TypeInfo* type = TypeRegistry::FindId(typeid(c));
        if (!type || !type->create)
            return Fail(o, "", "component " + TypeRegistry::NameOf(typeid(c)) + " is not a registered component type");
        Json e;
        e["type"] = type->name;
        e["id"] = ids_[&c];
        if (!c.Enabled()) e["enabled"] = false;
        const std::vector<const FieldInfo*> fields = type->AllFields();
        // Runs parallel to the field list: entry i is the default of field i. A field equal to its
        // default is left out of the file.
        const std::vector<FieldValue>& defaults = type->Defaults();
        Json values = Json::object();
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldValue v = fields[i]->get(c);
            if (v == defaults[i]) continue;
            values[fields[i]->name] = Value(*fields[i], v, o, type->name);
            if (!error_.empty()) return {};
        }
        if (!values.empty()) e["fields"] = std::move(values);
        return e;
    }

    Json Value(const FieldInfo& f, const FieldValue& v, const SceneObject& o, const std::string& typeName) {
        if (v.IsNull()) return nullptr;
        if (v.Is<bool>()) return v.As<bool>();
        if (v.Is<int64_t>()) return v.As<int64_t>();
        const std::string field = typeName + "." + f.name;
        // The number is narrowed to float, so digits beyond float precision do not reach the file.
        // Floats yields an array of one, or an empty value when it refused the number.
        if (v.Is<double>()) {
            const Json one = Floats(o, field, {static_cast<float>(v.As<double>())});
            return one.empty() ? Json() : one[0];
        }
        if (v.Is<std::string>()) return v.As<std::string>();
        if (v.Is<Color>()) {
            const Color c = v.As<Color>();
            return Floats(o, field, {c.r, c.g, c.b, c.a});
        }
        if (v.Is<Vec2>()) return Floats(o, field, {v.As<Vec2>().x, v.As<Vec2>().y});
        if (v.Is<Vec3>()) return Floats(o, field, {v.As<Vec3>().x, v.As<Vec3>().y, v.As<Vec3>().z});
        if (v.Is<FieldValue::List>()) {
            Json a = Json::array();
            // Elements go through the same field description, so a list of references or templates
            // follows the same rules as a single one. An error names the field, not the element.
            for (const FieldValue& e : v.As<FieldValue::List>()) a.push_back(Value(f, e, o, typeName));
            return a;
        }
        // The kinds above have all returned, so what is left must be an object pointer.
        const Object* target = v.As<Object*>();
        // A template is stored by name, not by id, because it lies outside this file. A pointer to
        // one of its components counts as its owner, which must be in no scene and have no parent.
        if (f.content == ContentKind::Template) {
            const auto* root = dynamic_cast<const SceneObject*>(target);
            if (const auto* c = dynamic_cast<const Component*>(target)) root = &c->Owner();
            if (root && !root->GetScene() && !root->GetTransform().Parent()) return root->Name();
            return Fail(o, field, "it does not point at a template");
        }
        auto it = ids_.find(target);
        // Components of a template's instance get no id in AssignIds, so a reference to one ends
        // here, while one to the instance object or its transform is found.
        if (it == ids_.end()) return Fail(o, field, "the reference points outside the file");
        return it->second;
    }

    // A value that JSON cannot hold (an infinity, a NaN: a run may produce one) is refused
    // here rather than written as null into a file that would not load.
    Json Floats(const SceneObject& o, const std::string& what, std::initializer_list<float> values) {
        Json a = Json::array();
        for (float v : values) {
            if (!std::isfinite(v)) return Fail(o, what, "the value is not a finite number, which a scene file cannot hold");
            a.push_back(JsonFloat(v));
        }
        return a;
    }

    // Keeps the first failure and ignores later ones. The null it returns is also what an empty
    // reference is written as, so callers must look at error_ and not at the value.
    Json Fail(const SceneObject& o, const std::string& field, const std::string& reason) {
        if (error_.empty())
            error_ = OneLine("cannot save object \"" + o.Name() + "\"" + (field.empty() ? "" : ", field " + field) + ": " + reason, 1000);
        return {};
    }

    bool isTemplate_;
    std::vector<const SceneObject*> objects_;
    // Keyed by address, with transforms as keys of their own beside their objects.
    std::unordered_map<const Object*, int64_t> ids_;
    std::string error_;
};

// Parents come before their children and siblings keep their order, which also sets the order of
// fresh ids.
void AddTree(Writer& w, const SceneObject& o) {
    w.Add(o);
    const Transform& t = o.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) AddTree(w, t.Child(i)->Owner());
}

}  // namespace

// Whether an ancestor of the object is a template's instance (which the file keeps whole).
bool InsideInstance(const SceneObject& o) {
    // The walk starts at the parent, so the instance's own top object does not count as inside and
    // is still saved.
    for (const Transform* p = o.GetTransform().Parent(); p; p = p->Parent())
        if (!p->Owner().InstanceOf().empty()) return true;
    return false;
}

std::optional<std::string> SaveSceneText(const Scene& scene, std::string* why) {
    Writer w(false);
    // Creation order: it is the order the objects wake in.
    for (size_t i = 0; i < scene.ObjectCount(); ++i)
        if (const SceneObject* o = scene.ObjectAt(i); o && !InsideInstance(*o)) w.Add(*o);
    return w.Write(why);
}

std::optional<std::string> SaveTemplateText(const SceneObject& root, std::string* why) {
    Writer w(true);
    AddTree(w, root);
    return w.Write(why);
}

namespace {
// On a failed text, `why` must already hold the reason, which gets the path put in front. The
// target file is not touched in that case.
bool SaveText(const std::optional<std::string>& text, const std::filesystem::path& path, std::string* why) {
    if (!text) {
        if (why) *why = path.string() + ": " + *why;
        return false;
    }
    return WriteFileAtomically(path, *text, why);
}
}  // namespace

bool SaveSceneFile(const Scene& scene, const std::filesystem::path& path, std::string* why) {
    // A local string lets SaveText read the reason back even when the caller passed null. The
    // caller's string changes only on failure.
    std::string reason;
    const bool ok = SaveText(SaveSceneText(scene, &reason), path, &reason);
    if (!ok && why) *why = reason;
    return ok;
}

bool SaveTemplateFile(const SceneObject& root, const std::filesystem::path& path, std::string* why) {
    std::string reason;
    const bool ok = SaveText(SaveTemplateText(root, &reason), path, &reason);
    if (!ok && why) *why = reason;
    return ok;
}

}  // namespace eng
