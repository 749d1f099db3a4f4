// Loading scenes and templates (the format is described in SceneFile.h). Everything is checked
// before an object is made where it can be (shape, kinds, ids, parents); what only building can
// tell (content, templates) undoes the objects already made.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneJson.h"
#include "engine/text/FloatText.h"
#include "engine/text/SafeText.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

// Where an error is: the parts of its one line.
struct Place {
    std::string object;     // "object \"Hero\" (id 12)"
    std::string component;  // "component Hero"
    std::string field;      // "field maxHealth"
    std::string pointer;    // "/objects/11/components/0/fields/maxHealth"
};

// Carries a finished error line from deep inside a Reader to the loading functions below, which
// catch it and copy the line to `why`.
struct LoadError {
    std::string line;
};

// Joins the parts that are not empty, from the widest to the narrowest, as in: a.json: object
// "Hero" (id 12): component Camera: the reason (at /objects/11/components/0).
[[noreturn]] void Throw(std::string_view file, const Place& at, const std::string& reason) {
    std::string line(file);
    for (const std::string* part : {&at.object, &at.component, &at.field})
        if (!part->empty()) line += ": " + *part;
    line += ": " + reason;
    if (!at.pointer.empty()) line += " (at " + at.pointer + ")";
    // A template's error inside another's grows at the front and its reason is at the end: a
    // long line keeps both ends.
    constexpr size_t kHead = 300, kTail = 600;
    if (line.size() > kHead + kTail) {
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the head ends earlier and
        // the tail starts later until neither cuts a character. The pieces hold at most 300 and
        // 600 bytes, and with the 5 bytes between them the line stays under the 1100 given to
        // OneLine.
        size_t head = kHead, tail = line.size() - kTail;
        while ((static_cast<unsigned char>(line[head]) & 0xC0) == 0x80) --head;  // whole characters
        while ((static_cast<unsigned char>(line[tail]) & 0xC0) == 0x80) ++tail;
        line = line.substr(0, head) + " ... " + line.substr(tail);
    }
    // Names and keys come from the file: whatever they hold, the line stays one clean line.
    throw LoadError{OneLine(line, 1100)};
}

struct ComponentEntry {
    // Points into the tree that Read keeps in a local variable, so the entries are of use only
    // until Read returns.
    const Json* json = nullptr;
    const TypeInfo* type = nullptr;
    int64_t id = 0;
    Place at;
    Component* made = nullptr;
};

struct ObjectEntry {
    const Json* json = nullptr;
    int64_t id = 0;
    int64_t parent = 0;  // 0: none
    // Left out, it counts as 0, which puts the object ahead of siblings with a higher number.
    int64_t sibling = 0;
    Place at;
    std::vector<ComponentEntry> components;
    SceneObject* made = nullptr;
};

std::string Shortest(double d) {
    char buf[32];
    return std::string(buf, ShortestText(buf, buf + sizeof buf, d).ptr);
}

// Names and keys in a label are cut short: a label is copied for every key and element below
// it, so its size must not grow with the file.
std::string Short(std::string_view text) { return OneLine(text, 80); }
std::string ShortQuoted(std::string_view text) { return "\"" + Short(text) + "\""; }

// A value as an error shows it: a short text for a plain value, only the kind of a list or an
// object (whose whole text could be any size or depth).
std::string Describe(const Json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) return "a list";
    if (v.is_string()) return ShortQuoted(v.get_ref<const std::string&>());
    return Short(v.dump());
}

// A whole number that fits the 64-bit integers this game keeps (a larger unsigned one would
// read back as a negative).
bool IsWhole(const Json& v) {
    // The library stores a whole number without a minus sign as unsigned: 9223372036854775807
    // passes and 9223372036854775808 does not. A negative one is held as an int64 already, and 2.0
    // is a float to the library, so it is refused.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return v.is_number_integer();
}

// A number that a float holds as a finite value.
bool IsFloatNumber(const Json& v) {
    // The test is made after narrowing: 1e39 is finite as a double but not as a float, so it is
    // refused. Whole numbers pass as well.
    if (!v.is_number()) return false;
    return std::isfinite(static_cast<float>(v.get<double>()));
}

bool IsFloatArray(const Json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const Json& e : v)
        if (!IsFloatNumber(e)) return false;
    return true;
}

// Loads one text in two stages: Check turns the JSON into entries and refuses what is malformed,
// then Build makes objects from those entries without testing their shape again. The lists and
// maps are not emptied between reads, so a Reader serves for a single Read.
class Reader {
public:
    // Used in three ways: for a scene, for a template that the scene keeps under `templateName`,
    // and, with `intoScene`, for a template whose tree becomes ordinary objects of the scene. The
    // last two share the template checks and differ in how the root is made.
    Reader(Scene& scene, std::string_view file, bool isTemplate, std::string_view templateName, bool intoScene = false)
        : scene_(scene), file_(file), isTemplate_(isTemplate), intoScene_(intoScene), templateName_(templateName) {}

    // Returns the template root (templates) or null (scenes); throws LoadError.
    SceneObject* Read(std::string_view text) {
        Json root;
        std::string why;
        if (!ParseSceneJson(text, root, &why)) Throw(file_, {}, why);
        Check(root);
        // Taken after Check, which makes nothing, and before Build, which may load templates: Undo
        // destroys the templates that are not in this list.
        templatesBefore_ = scene_.Templates();
        try {
            return Build();
        } catch (...) {
            // Runs for every kind of exception, not just LoadError, and passes it on unchanged, so
            // a failure in a factory or a setter also takes the half-built objects away.
            Undo();
            throw;
        }
    }

private:
    // --- checks, before anything is made ---
    void Check(const Json& root) {
        if (!root.is_object()) Throw(file_, {}, "expected an object at the top");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "format" && it.key() != "kind" && it.key() != "objects")
                Throw(file_, {"", "", "", "/" + Short(it.key())}, "unknown key " + ShortQuoted(it.key()));
        const auto format = root.find("format");
        if (format == root.end() || !format->is_number_integer())
            Throw(file_, {"", "", "", "/format"}, "the format version is missing");
        if (*format != kSceneFormatVersion)
            Throw(file_, {"", "", "", "/format"},
                  "format version " + Describe(*format) + " is not the one this game reads (" +
                      std::to_string(kSceneFormatVersion) + ")");
        const char* wantKind = isTemplate_ ? "template" : "scene";
        const auto kind = root.find("kind");
        if (kind == root.end() || *kind != wantKind)
            Throw(file_, {"", "", "", "/kind"}, std::string("expected \"kind\": \"") + wantKind + "\"");
        const auto objects = root.find("objects");
        if (objects == root.end() || !objects->is_array()) Throw(file_, {"", "", "", "/objects"}, "expected a list of objects");
        // A child may stand before its parent in the list, so all objects are collected before
        // CheckParents looks up a parent. Field values come last, once the ids and the tree are
        // known to be sound.
        for (size_t i = 0; i < objects->size(); ++i) CheckObject((*objects)[i], "/objects/" + std::to_string(i));
        CheckParents();
        for (ObjectEntry& o : objects_)
            for (ComponentEntry& c : o.components) CheckFields(c);
    }

    // Objects and components draw on one set of ids, because a reference is a bare number that may
    // mean either: an object 3 and a component 3 in one file clash.
    void TakeId(int64_t id, const Place& at) {
        if (!idsSeen_.insert(id).second) Throw(file_, at, "id " + std::to_string(id) + " is used twice");
    }

    void CheckObject(const Json& j, const std::string& pointer) {
        ObjectEntry o;
        o.json = &j;
        o.at.pointer = pointer;
        if (!j.is_object()) Throw(file_, o.at, "expected an object");
        const auto name = j.find("name");
        if (name == j.end() || !name->is_string()) Throw(file_, {"", "", "", pointer + "/name"}, "an object needs a name");
        const auto id = j.find("id");
        // Set before the id is tested, so that a complaint about the id can already say which
        // object it means.
        o.at.object = "object " + ShortQuoted(name->get_ref<const std::string&>());
        // Zero is not allowed as an id because a parent of 0 stands for no parent.
        if (id == j.end() || !IsWhole(*id) || *id <= 0)
            Throw(file_, {o.at.object, "", "", pointer + "/id"}, "an object needs a positive integer id");
        o.id = id->get<int64_t>();
        o.at.object += " (id " + std::to_string(o.id) + ")";
        TakeId(o.id, o.at);
        // Goes through the keys that are there instead of asking for those expected, so a misspelt
        // key is reported and not silently dropped.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            Place at = o.at;
            at.pointer = pointer + "/" + Short(key);
            const Json& v = it.value();
            if (key == "id" || key == "name") continue;
            if (key == "active") {
                if (!v.is_boolean()) Throw(file_, at, "\"active\" must be true or false");
            } else if (key == "layer") {
                if (!v.is_number_integer() || v < 0 || v > 31) Throw(file_, at, "\"layer\" must be an integer 0..31");
            } else if (key == "parent" || key == "sibling") {
                // Zero is accepted; for a parent it means the same as leaving the key out.
                if (!IsWhole(v) || v < 0) Throw(file_, at, "\"" + key + "\" must be a whole number");
                (key == "parent" ? o.parent : o.sibling) = v.get<int64_t>();
            } else if (key == "position" || key == "scale") {
                if (!IsFloatArray(v, 3)) Throw(file_, at, "\"" + key + "\" must be [x, y, z] (each a float)");
            } else if (key == "rotation") {
                if (!IsFloatArray(v, 4)) Throw(file_, at, "\"rotation\" must be a quaternion [x, y, z, w] (each a float)");
            } else if (key == "template") {
                if (!v.is_string()) Throw(file_, at, "\"template\" must be a template's name");
                if (isTemplate_) Throw(file_, at, "a template cannot hold another template's instance");
                // Looks the other key up directly, so the pair is refused whichever of the two is
                // written first.
                if (j.contains("components")) Throw(file_, at, "an instance of a template takes its components from it");
            } else if (key == "components") {
                if (!v.is_array()) Throw(file_, at, "\"components\" must be a list");
                for (size_t i = 0; i < v.size(); ++i) CheckComponent(o, v[i], at.pointer + "/" + std::to_string(i));
            } else {
                Throw(file_, at, "unknown key " + ShortQuoted(key));
            }
        }
        objects_.push_back(std::move(o));
    }

    void CheckComponent(ObjectEntry& o, const Json& j, const std::string& pointer) {
        ComponentEntry c;
        c.json = &j;
        c.at = o.at;
        c.at.pointer = pointer;
        if (!j.is_object()) Throw(file_, c.at, "expected a component object");
        const auto type = j.find("type");
        if (type == j.end() || !type->is_string()) Throw(file_, {o.at.object, "", "", pointer + "/type"}, "a component needs a type");
        const std::string& typeName = type->get_ref<const std::string&>();
        c.at.component = "component " + Short(typeName);
        c.type = TypeRegistry::FindName(typeName);
        // A type may be registered without a factory. Build calls `create` on each entry's type,
        // so such a type is refused here like an unknown one.
        if (!c.type || !c.type->create)
            Throw(file_, {o.at.object, "", "", pointer + "/type"}, "unknown component type " + ShortQuoted(typeName));
        const auto id = j.find("id");
        if (id == j.end() || !IsWhole(*id) || *id <= 0)
            Throw(file_, {o.at.object, c.at.component, "", pointer + "/id"}, "a component needs a positive integer id");
        c.id = id->get<int64_t>();
        TakeId(c.id, c.at);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            Place at = c.at;
            at.pointer = pointer + "/" + Short(key);
            if (key == "type" || key == "id") continue;
            if (key == "enabled") {
                if (!it.value().is_boolean()) Throw(file_, at, "\"enabled\" must be true or false");
            } else if (key == "fields") {
                if (!it.value().is_object()) Throw(file_, at, "\"fields\" must be an object");
            } else {
                Throw(file_, at, "unknown key " + ShortQuoted(key));
            }
        }
        o.components.push_back(std::move(c));
    }

    void CheckParents() {
        // The first object becomes the root, and the others must each name a parent. Build relies
        // on this when it makes the root from the first entry and hangs the rest below it.
        if (isTemplate_) {
            if (objects_.empty()) Throw(file_, {"", "", "", "/objects"}, "a template needs a root object");
            if (objects_[0].parent != 0) Throw(file_, objects_[0].at, "the template's root (its first object) has a parent");
        }
        // TakeId has made sure that ids differ, so each one leads to a single position in the
        // list.
        std::unordered_map<int64_t, size_t> index;
        for (size_t i = 0; i < objects_.size(); ++i) index[objects_[i].id] = i;
        for (size_t i = 0; i < objects_.size(); ++i) {
            const ObjectEntry& o = objects_[i];
            if (o.parent == 0) {
                if (isTemplate_ && i > 0) Throw(file_, o.at, "a template has one root: this object needs a parent");
                continue;
            }
            if (!index.count(o.parent)) {
                Place at = o.at;
                at.pointer += "/parent";
                Throw(file_, at, "parent id " + std::to_string(o.parent) + " names no object");
            }
        }
        // Each walk up stops at a root, at an object already known to reach one, or on itself:
        // every object is walked through once. The depths are counted on the way back down.
        enum class Mark : uint8_t { Unknown, Walking, Rooted };
        std::vector<Mark> mark(objects_.size(), Mark::Unknown);
        std::vector<size_t> depth(objects_.size(), 0);
        std::vector<size_t> path;
        // With C under B, B under A, and the file listing C, B, A, the first walk collects C, B, A
        // and stops at A. Going back gives A depth 1, B depth 2 and C depth 3. The walks from B
        // and A then find them Rooted at once and add nothing.
        for (size_t i = 0; i < objects_.size(); ++i) {
            path.clear();
            size_t k = i;
            while (mark[k] == Mark::Unknown) {
                mark[k] = Mark::Walking;
                path.push_back(k);
                if (objects_[k].parent == 0) break;
                k = index[objects_[k].parent];
            }
            // Earlier walks leave only Rooted marks behind, so a Walking object was met on this
            // same walk. If it has a parent, the walk has come round to it again, as an object
            // that is its own parent does after one step. A root that just ended the walk is also
            // Walking, hence the test for a parent.
            if (mark[k] == Mark::Walking && objects_[k].parent != 0) {
                Place at = objects_[k].at;
                at.pointer += "/parent";
                Throw(file_, at, "a cycle of parents");
            }
            // `k` is either the root that ends the path (its last entry) or an object known before.
            size_t below = mark[k] == Mark::Rooted ? depth[k] : 0;
            // Runs from the end of the path to its start, so a parent has its depth before its
            // child needs it.
            for (size_t p = path.size(); p-- > 0;) {
                depth[path[p]] = ++below;
                mark[path[p]] = Mark::Rooted;
                // A root has depth 1, so with a limit of 256 an object at depth 256 passes and its
                // child is refused.
                if (below > kMaxSceneDepth) {
                    Place at = objects_[path[p]].at;
                    at.pointer += "/parent";
                    Throw(file_, at, "the hierarchy is deeper than " + std::to_string(kMaxSceneDepth) + " levels");
                }
            }
        }
    }

    // Calls `f(info, value, place)` for each entry of the component's "fields"; an entry that
    // names no field of its type is refused.
    template <class F>
    void ForEachField(const ComponentEntry& c, F&& f) {
        // Both CheckFields and SetFields go through here, so they visit the same entries in the
        // same order and name them alike in errors. A component without "fields" keeps the values
        // its factory gave it.
        const auto fields = c.json->find("fields");
        if (fields == c.json->end()) return;
        for (auto it = fields->begin(); it != fields->end(); ++it) {
            Place at = c.at;
            at.field = "field " + Short(it.key());
            at.pointer += "/fields/" + Short(it.key());
            const FieldInfo* info = c.type->FindField(it.key());
            if (!info) Throw(file_, at, "unknown field (a newer file, or a typo)");
            f(*info, it.value(), at);
        }
    }

    // The value's shape against the field's kind; references and content are checked when built.
    void CheckFields(const ComponentEntry& c) {
        ForEachField(c, [this](const FieldInfo& f, const Json& value, const Place& at) {
            if (f.kind != FieldKind::List) return CheckShape(f, f.kind, value, at);
            // Each element is checked against the element kind and adds its number to the pointer,
            // as in /objects/0/components/1/fields/points/3. An empty list passes here;
            // CheckRequired judges the number of entries.
            if (!value.is_array()) Throw(file_, at, std::string("expected ") + ToString(FieldKind::List));
            for (size_t i = 0; i < value.size(); ++i) {
                Place elementAt = at;
                elementAt.pointer += "/" + std::to_string(i);
                CheckShape(f, f.elementKind, value[i], elementAt);
            }
        });
    }

    void CheckShape(const FieldInfo& f, FieldKind kind, const Json& v, const Place& at) {
        bool ok = false;
        switch (kind) {
            case FieldKind::Bool: ok = v.is_boolean(); break;
            case FieldKind::Int: ok = IsWhole(v); break;
            case FieldKind::Float: ok = IsFloatNumber(v); break;
            case FieldKind::String:
            // Only the JSON type is tested here: whether the text names a value of the enum is
            // left open.
            case FieldKind::Enum: ok = v.is_string(); break;
            case FieldKind::Content: ok = v.is_string() || v.is_null(); break;
            case FieldKind::Color: ok = IsFloatArray(v, 4); break;
            case FieldKind::Vec2: ok = IsFloatArray(v, 2); break;
            case FieldKind::Vec3: ok = IsFloatArray(v, 3); break;
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
                // A template is referred to by its name, anything else by an id. Whether that id
                // exists is found out in ToValue, when the objects and components have been made.
                ok = v.is_null() || (f.content == ContentKind::Template ? v.is_string() : IsWhole(v));
                break;
            case FieldKind::List: ok = false; break;  // lists of lists are not a field kind
        }
        if (ok && f.range && (kind == FieldKind::Int || kind == FieldKind::Float)) {
            // Both ends belong to the range: for 0..1 a value of 1 passes, and 1.5 is reported as
            // "1.5 is outside 0..1". In a list the range holds for each element, since `kind` is
            // then the element's kind.
            const double n = v.get<double>();
            if (!(n >= f.range->first && n <= f.range->second))
                Throw(file_, at, Describe(v) + " is outside " + Shortest(f.range->first) + ".." + Shortest(f.range->second));
        }
        if (!ok) {
            std::string want = ToString(kind);
            if (f.IsReference()) want = f.content == ContentKind::Template ? "a template name" : "an id";
            if (kind == FieldKind::Float || kind == FieldKind::Color || kind == FieldKind::Vec2 || kind == FieldKind::Vec3)
                want += " within the float range";
            Throw(file_, at, "expected " + want + ", got " + Describe(v));
        }
    }

    // --- building ---
    SceneObject* Build() {
        // The steps below each run over the whole file before the next begins, because parents and
        // references may name something that stands later in it: objects first, then parents,
        // placement, components, fields, the required references and last the active flags.
        for (ObjectEntry& o : objects_) {
            const std::string name = (*o.json)["name"];
            if (const auto t = o.json->find("template"); t != o.json->end()) {
                // An instance: the template's tree, built from its file now.
                std::string why;
                // The template stays in the scene once loaded, so later instances of it clone the
                // same source without reading the file again.
                SceneObject* source = LoadTemplate(scene_, t->get<std::string>(), &why);
                Place at = o.at;
                at.pointer += "/template";
                if (!source) Throw(file_, at, why);
                o.made = &scene_.Clone(*source);
                o.made->SetName(name);
                o.made->SetInstanceOf(t->get<std::string>());
            } else if (isTemplate_ && !root_) {
                // Opened to be edited, the tree is part of the scene; else the content keeps it.
                o.made = root_ = intoScene_ ? &scene_.CreateObject(name)
                                            : &scene_.CreateTemplate(templateName_.empty() ? name : std::string(templateName_));
            } else {
                // The root exists by now, because the first entry of a template is its root and
                // cannot be an instance. Every other object starts directly below it and moves to
                // its own parent in the step that follows.
                o.made = isTemplate_ ? &scene_.CreateObject(name, &root_->GetTransform()) : &scene_.CreateObject(name);
            }
            // Recorded before the next entry is looked at, so that Undo finds this object if a
            // later one fails.
            made_.push_back(o.made);
            o.made->SetFileId(o.id);
            byId_[o.id] = o.made;
        }
        // Children join their parents in sibling order (file order breaks ties).
        std::vector<const ObjectEntry*> children;
        // The list of entries no longer grows at this stage, so pointers into it stay valid.
        for (const ObjectEntry& o : objects_)
            if (o.parent) children.push_back(&o);
        // One sort over the children of all parents is enough, since those of a single parent keep
        // their order within it. Siblings numbered 2, 0, 0 are attached as the two zeros in file
        // order, then the 2.
        std::stable_sort(children.begin(), children.end(),
                         [](const ObjectEntry* a, const ObjectEntry* b) { return a->sibling < b->sibling; });
        // The cast holds because CheckParents found each parent id among the objects, and no
        // component shares an id with an object.
        for (const ObjectEntry* o : children)
            o->made->GetTransform().SetParent(&static_cast<SceneObject*>(byId_[o->parent])->GetTransform(), false);
        // The file gives placement relative to the parent, so it is applied once each object hangs
        // where it belongs.
        for (ObjectEntry& o : objects_) PlaceObject(o);
        // All components are made before any field is set: a field of the first may refer to a
        // component of the last object.
        for (ObjectEntry& o : objects_)
            for (ComponentEntry& c : o.components) {
                c.made = &o.made->AddComponent(c.type->create());
                c.made->SetFileId(c.id);
                byId_[c.id] = c.made;
                if (const auto e = c.json->find("enabled"); e != c.json->end() && !e->get<bool>()) c.made->SetEnabled(false);
            }
        for (ObjectEntry& o : objects_)
            for (ComponentEntry& c : o.components) SetFields(c);
        // Waits until the fields of every component are set, and then looks at the components
        // themselves and not at the JSON.
        for (ObjectEntry& o : objects_)
            for (ComponentEntry& c : o.components) CheckRequired(c);
        // Only a written false has an effect: a missing or true flag leaves the object as it was
        // made.
        for (ObjectEntry& o : objects_)
            if (const auto a = o.json->find("active"); a != o.json->end() && !a->get<bool>()) o.made->SetActive(false);
        return root_;
    }

    // The checks let through only numbers that are finite as floats, so narrowing can round a
    // value but never turn it into infinity.
    static float F(const Json& v) { return static_cast<float>(v.get<double>()); }

    // Each key is optional, and one left out keeps what the object already has; for an instance
    // that is what cloning the template gave it.
    void PlaceObject(ObjectEntry& o) {
        const Json& j = *o.json;
        if (const auto l = j.find("layer"); l != j.end()) o.made->SetLayer(*l);
        Transform& t = o.made->GetTransform();
        if (const auto p = j.find("position"); p != j.end()) t.SetLocalPosition({F((*p)[0]), F((*p)[1]), F((*p)[2])});
        if (const auto r = j.find("rotation"); r != j.end())
            t.SetLocalRotation({F((*r)[0]), F((*r)[1]), F((*r)[2]), F((*r)[3])});
        if (const auto s = j.find("scale"); s != j.end()) t.SetLocalScale({F((*s)[0]), F((*s)[1]), F((*s)[2])});
    }

    void SetFields(ComponentEntry& c) {
        ForEachField(c, [this, &c](const FieldInfo& f, const Json& json, const Place& at) {
            FieldValue value;
            if (f.kind == FieldKind::List) {
                FieldValue::List list;
                for (size_t i = 0; i < json.size(); ++i) {
                    Place elementAt = at;
                    elementAt.pointer += "/" + std::to_string(i);
                    list.push_back(ToValue(f, f.elementKind, json[i], elementAt));
                }
                value = FieldValue(std::move(list));
            } else {
                value = ToValue(f, f.kind, json, at);
            }
            std::string why;
            // The setter may still refuse a value whose shape was right. Its reason goes into the
            // error line, and the throw makes Read undo the whole build.
            if (!f.set(*c.made, value, &why)) Throw(file_, at, why);
        });
    }

    // Every reference the type declares required is set (on the made component, so a field the
    // file leaves out counts as empty too).
    void CheckRequired(const ComponentEntry& c) {
        for (const FieldInfo* f : c.type->AllFields()) {
            // A count and not just a flag: 0 means optional, any other value makes a single
            // reference mandatory, and for a list it is the least number of entries.
            if (!f->required) continue;
            Place at = c.at;
            at.field = "field " + f->name;
            at.pointer += "/fields/" + f->name;
            const FieldValue v = f->get(*c.made);
            if (f->kind != FieldKind::List) {
                if (v.IsNull()) Throw(file_, at, "must be set: the component cannot work without it");
                continue;
            }
            const FieldValue::List& list = v.As<FieldValue::List>();
            const bool allSet = std::none_of(list.begin(), list.end(), [](const FieldValue& e) { return e.IsNull(); });
            // With 2 required, a list of one set entry fails with "it has 1", and one of two
            // entries with one of them empty fails with "it has 2, not all set". A longer list
            // with an empty entry fails as well.
            if (list.size() < f->required || !allSet)
                Throw(file_, at, "needs at least " + std::to_string(f->required) + " entries, each set (it has " +
                                     std::to_string(list.size()) + (allSet ? ")" : ", not all set)"));
        }
    }

    FieldValue ToValue(const FieldInfo& f, FieldKind kind, const Json& v, const Place& at) {
        // Past the checks, null can only stand in a content or reference field, where it gives an
        // empty value.
        if (v.is_null()) return {};
        switch (kind) {
            case FieldKind::Bool: return FieldValue(v.get<bool>());
            case FieldKind::Int: return FieldValue(v.get<int64_t>());
            case FieldKind::Float: return FieldValue(v.get<double>());
            case FieldKind::String:
            case FieldKind::Enum:
            case FieldKind::Content: return FieldValue(v.get<std::string>());
            case FieldKind::Color: return FieldValue(Color(F(v[0]), F(v[1]), F(v[2]), F(v[3])));
            case FieldKind::Vec2: return FieldValue(Vec2(F(v[0]), F(v[1])));
            case FieldKind::Vec3: return FieldValue(Vec3(F(v[0]), F(v[1]), F(v[2])));
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef: {
                if (f.content == ContentKind::Template) {
                    std::string why;
                    // If the scene does not keep this template yet, its file is read now by
                    // another Reader that runs inside this one, which is how chains of templates
                    // arise.
                    SceneObject* t = LoadTemplate(scene_, v.get<std::string>(), &why);
                    // When a chain is too long, the templates around the failure pass its line on
                    // untouched instead of each putting its own place in front. A scene at the
                    // outer end still adds its place.
                    if (!t && isTemplate_ && scene_.ReadingTemplates().chainTooLong) throw LoadError{why};
                    if (!t) Throw(file_, at, why);
                    return FieldValue(static_cast<Object*>(t));
                }
                // Holds the objects and components that this file lists. Of an instance only its
                // root is entered, so nothing inside a cloned tree can be referred to by id.
                const auto it = byId_.find(v.get<int64_t>());
                if (it == byId_.end()) Throw(file_, at, "id " + Describe(v) + " names nothing in this file");
                return FieldValue(it->second);
            }
            case FieldKind::List: break;
        }
        return {};
    }

    // A refused file leaves the scene as it found it: its own objects go, and so do the templates
    // its references brought in (they were read for it alone).
    void Undo() {
        for (SceneObject* o : made_) scene_.DestroyImmediate(*o);
        // A template that was there before the build stays, even if this file used it too.
        for (SceneObject* t : scene_.Templates())
            if (std::find(templatesBefore_.begin(), templatesBefore_.end(), t) == templatesBefore_.end())
                scene_.DestroyImmediate(*t);
    }

    Scene& scene_;
    std::string file_;
    bool isTemplate_;
    bool intoScene_;
    std::string templateName_;
    std::vector<ObjectEntry> objects_;
    std::set<int64_t> idsSeen_;
    // Filled in two steps of Build, objects first and components later, so it is complete only
    // when the fields are set.
    std::unordered_map<int64_t, Object*> byId_;
    std::vector<SceneObject*> made_;
    std::vector<SceneObject*> templatesBefore_;
    SceneObject* root_ = nullptr;
};


}  // namespace

// Only a LoadError becomes a false result; another exception goes on to the caller.
bool LoadSceneText(Scene& scene, std::string_view text, std::string_view fileName, std::string* why) {
    try {
        Reader(scene, fileName, false, "").Read(text);
        return true;
    } catch (const LoadError& e) {
        if (why) *why = e.line;
        return false;
    }
}

bool ReplaceSceneObjects(Scene& scene, std::string_view text, std::string_view fileName, std::string* why) {
    // Collected before the new text is loaded, so that the new objects cannot end up among those
    // to be destroyed. Objects with a parent are left out because they go together with their
    // root.
    std::vector<SceneObject*> old;
    for (size_t i = 0; i < scene.ObjectCount(); ++i)
        if (SceneObject* o = scene.ObjectAt(i); o && !o->GetTransform().Parent()) old.push_back(o);
    const bool wasLoading = scene.Loading();
    // Holds back waking while the old and the new objects exist side by side. The old ones are
    // destroyed before loading ends, so the new ones wake in a scene that no longer has them.
    scene.BeginLoading();
    const bool ok = LoadSceneText(scene, text, fileName, why);
    if (ok)
        for (SceneObject* o : old) scene.DestroyImmediate(*o);
    // Loading is ended only if it was begun here. Called during a load, this leaves the waking to
    // whoever began that load.
    if (!wasLoading) scene.FinishLoading();
    return ok;
}

bool LoadSceneFile(Scene& scene, const std::filesystem::path& file, std::string* why) {
    std::error_code ec;
    // A relative path that exists from the current directory is taken as it is; only otherwise are
    // the resource roots searched.
    const bool here = file.is_absolute() || std::filesystem::exists(file, ec);
    const std::filesystem::path found = here ? file : Resources::FindFile(file.string());
    std::string text, reason;
    if (found.empty() || !ReadSceneFileText(found, &text, &reason)) {
        if (why) *why = OneLine(file.string() + ": " + (found.empty() ? "cannot read the scene file" : reason), 1000);
        return false;
    }
    // Errors in the text name just the file, without its folders, whereas a file that cannot be
    // read is reported above with the path as given.
    return LoadSceneText(scene, text, file.filename().string(), why);
}

std::string TemplateFilePath(std::string_view name) { return "Scenes/Templates/" + std::string(name) + ".template.json"; }

SceneObject* LoadTemplateText(Scene& scene, std::string_view name, std::string_view text, std::string_view fileName,
                              std::string* why) {
    // Kept in the scene and not in the Reader, because the Readers of a chain of templates are
    // separate objects and share only the scene. The names form a stack, outermost first.
    Scene::TemplateReading& reading = scene.ReadingTemplates();
    auto& loading = reading.names;
    // If A refers to B and B to A, the stack holds A and B when A is asked for again, and the load
    // stops here instead of recursing without end.
    if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
        if (why) *why = OneLine(std::string(fileName) + ": the template \"" + std::string(name) + "\" names itself through its own references", 1000);
        return nullptr;
    }
    // Each template named by another is read inside the reading of that one.
    if (loading.size() >= kMaxTemplateNesting) {
        // With 32 names on the stack the 33rd template is refused. The flag tells the Readers
        // further out, in ToValue, not to lengthen the line.
        reading.chainTooLong = true;
        if (why)
            *why = OneLine(std::string(fileName) + ": templates name templates more than " +
                               std::to_string(kMaxTemplateNesting) + " deep",
                           1000);
        return nullptr;
    }
    // The name stands on the stack while its own text is read, so two fields that name the same
    // template one after the other do not count as a cycle.
    loading.emplace_back(name);
    SceneObject* root = nullptr;
    try {
        root = Reader(scene, fileName, true, name).Read(text);
    } catch (const LoadError& e) {
        if (why) *why = e.line;
    }
    loading.pop_back();
    // The flag belongs to one chain, so it is cleared when the outermost template of that chain is
    // done.
    if (loading.empty()) reading.chainTooLong = false;
    return root;
}

SceneObject* LoadTemplateIntoScene(Scene& scene, std::string_view text, std::string_view fileName, std::string* why) {
    try {
        // The text is not entered in the stack of templates being read, since its tree is not kept
        // under a name; the templates it refers to are loaded and kept as usual.
        return Reader(scene, fileName, true, "", true).Read(text);
    } catch (const LoadError& e) {
        if (why) *why = e.line;
        return nullptr;
    }
}

SceneObject* LoadTemplate(Scene& scene, std::string_view name, std::string* why) {
    // Comes before the check of the name, so a template built from text is found whatever it is
    // called. While the scene keeps a template its file is not read again, even if it has changed.
    if (SceneObject* t = scene.FindTemplate(name)) return t;
    // A name is a file name in the templates folder, never a way out of it.
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string_view::npos) {
        if (why) *why = OneLine("\"" + std::string(name) + "\" is not a template name", 1000);
        return nullptr;
    }
    const std::string relative = TemplateFilePath(name);
    const std::filesystem::path file = Resources::FindFile(relative);
    if (file.empty()) {
        if (why) *why = OneLine("no template named \"" + std::string(name) + "\" (" + relative + ")", 1000);
        return nullptr;
    }
    std::string text, reason;
    if (!ReadSceneFileText(file, &text, &reason)) {
        if (why) *why = OneLine(relative + ": " + reason, 1000);
        return nullptr;
    }
    // Closes the circle of calls: the Reader started there comes back to LoadTemplate for each
    // template that the text refers to.
    return LoadTemplateText(scene, name, text, file.filename().string(), why);
}

}  // namespace eng
