// Every declared field of every component type, written as the editor would: the bytes choose a
// few objects, the components on them (any registered type) and a value for each field, edge
// values first (the ends of the type, past the float range, infinities, stray bytes, references
// to anything in the scene). What a setter takes must save, and the saved text must load and
// save to the same bytes; then the loaded scene wakes, plays a few frames, runs each component's
// commands, and saving, loading and saving again gives the same bytes once more. A loaded scene
// may be refused only for a required reference left empty, in one clean line.
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/DuelScene.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/scene/SceneFile.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/GameRunner.h"

namespace {

// The input as a stream of choices; past its end every choice is 0.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    size_t Pick(size_t n) { return n == 0 ? 0 : Byte() % n; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
        return w;
    }
    std::string Text() {
        std::string s;
        for (size_t n = Byte() % 24; n > 0; --n) s += static_cast<char>(Byte());
        return s;
    }
    bool Done() const { return pos_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

using fuzz::GameRunner;

// Names that content fields and template references of the duel use, by kind.
std::map<eng::ContentKind, std::vector<std::string>>& KnownNames() {
    static std::map<eng::ContentKind, std::vector<std::string>> names;
    return names;
}

void GatherKnownNames() {
    GameRunner runner;
    std::string why;
    if (!LoadDuelScene(runner.GetScene(), "", &why)) fuzz::Fail("the duel does not load: " + why);
    std::map<eng::ContentKind, std::set<std::string>> found;
    auto note = [&](const eng::FieldInfo& f, const eng::FieldValue& v) {
        if (v.Is<std::string>()) found[f.content].insert(v.As<std::string>());
        if (v.Is<eng::Object*>() && f.content == eng::ContentKind::Template)
            found[f.content].insert(v.As<eng::Object*>()->Name());
    };
    eng::Scene& scene = runner.GetScene();
    for (size_t i = 0; i < scene.ObjectCount(); ++i) {
        eng::SceneObject* o = scene.ObjectAt(i);
        for (size_t k = 0; o && k < o->ComponentCount(); ++k) {
            const eng::Component& c = *o->ComponentAt(k);
            const eng::TypeInfo* type = eng::TypeRegistry::FindId(typeid(c));
            for (const eng::FieldInfo* f : type ? type->AllFields() : std::vector<const eng::FieldInfo*>{}) {
                if (f->content == eng::ContentKind::None) continue;
                const eng::FieldValue v = f->get(c);
                if (v.Is<eng::FieldValue::List>())
                    for (const eng::FieldValue& e : v.As<eng::FieldValue::List>()) note(*f, e);
                else
                    note(*f, v);
            }
        }
    }
    for (auto& [kind, set] : found) KnownNames()[kind].assign(set.begin(), set.end());
}

class Writer {
public:
    Writer(Choices& in, eng::Scene& scene) : in_(in), scene_(scene) {}

    void Build() {
        const std::vector<const eng::TypeInfo*> types = eng::TypeRegistry::ComponentTypes();
        const size_t objects = 1 + in_.Pick(4);
        for (size_t i = 0; i < objects; ++i) {
            eng::Transform* parent = i > 0 && in_.Byte() % 2 ? &made_[in_.Pick(made_.size())]->GetTransform() : nullptr;
            eng::SceneObject& o = scene_.CreateObject("o" + std::to_string(i), parent);
            made_.push_back(&o);
            targets_.push_back(&o);
            targets_.push_back(&o.GetTransform());
            for (size_t n = 1 + in_.Pick(3); n > 0; --n) {
                const eng::TypeInfo* type = types[in_.Pick(types.size())];
                if (type->name == "Transform") continue;
                eng::Component& c = o.AddComponent(type->create());
                components_.push_back({&c, type});
                targets_.push_back(&c);
            }
        }
        for (const auto& [c, type] : components_)
            for (const eng::FieldInfo* f : type->AllFields())
                if (in_.Byte() % 4 != 0 && f->set(*c, Value(*f), nullptr)) c->ValueEdited();
    }

private:
    eng::FieldValue Value(const eng::FieldInfo& f) {
        if (f.kind != eng::FieldKind::List) return One(f, f.kind);
        eng::FieldValue::List list;
        for (size_t n = in_.Pick(7); n > 0; --n) list.push_back(One(f, f.elementKind));
        return eng::FieldValue(std::move(list));
    }

    eng::FieldValue One(const eng::FieldInfo& f, eng::FieldKind kind) {
        using eng::FieldKind;
        switch (kind) {
            case FieldKind::Bool: return eng::FieldValue(in_.Byte() % 2 == 1);
            case FieldKind::Int: return eng::FieldValue(Int(f));
            case FieldKind::Float: return eng::FieldValue(Float(f));
            case FieldKind::String: return eng::FieldValue(in_.Text());
            case FieldKind::Enum:
                if (!f.enumNames.empty() && in_.Byte() % 8 != 0) return eng::FieldValue(f.enumNames[in_.Pick(f.enumNames.size())].first);
                return eng::FieldValue(in_.Text());
            case FieldKind::Color: return eng::FieldValue(eng::Color(F(f), F(f), F(f), F(f)));
            case FieldKind::Vec2: return eng::FieldValue(eng::Vec2(F(f), F(f)));
            case FieldKind::Vec3: return eng::FieldValue(eng::Vec3(F(f), F(f), F(f)));
            case FieldKind::Content: return Named(f);
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
                if (f.content == eng::ContentKind::Template) return Template(f);
                if (in_.Byte() % 8 == 0) return {};
                return eng::FieldValue(targets_[in_.Pick(targets_.size())]);
            case FieldKind::List: break;
        }
        return {};
    }

    int64_t Int(const eng::FieldInfo& f) {
        const int64_t lo = f.range ? static_cast<int64_t>(f.range->first) : 0;
        const int64_t hi = f.range ? static_cast<int64_t>(f.range->second) : 100;
        const int64_t edges[] = {0, 1, -1, lo, hi, hi + 1, lo - 1, std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::max(), std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::max()};
        const size_t pick = in_.Pick(std::size(edges) + 2);
        if (pick < std::size(edges)) return edges[pick];
        return pick == std::size(edges) ? static_cast<int32_t>(in_.Word()) : lo + static_cast<int64_t>(in_.Byte() % 16);
    }

    double Float(const eng::FieldInfo& f) {
        const double lo = f.range ? f.range->first : 0, hi = f.range ? f.range->second : 1;
        const double edges[] = {0, -0.0, 1, -1, 0.5, lo, hi, std::nextafter(hi, 1e300), 1e-45, 3.4028234663852886e38,
                                1e39, -1e39, std::numeric_limits<double>::infinity(), std::nan(""), 1e30, 16777217};
        const size_t pick = in_.Pick(std::size(edges) + 1);
        if (pick < std::size(edges)) return edges[pick];
        uint32_t bits = in_.Word();
        float v;
        static_assert(sizeof v == sizeof bits);
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    float F(const eng::FieldInfo& f) { return static_cast<float>(Float(f)); }

    eng::FieldValue Named(const eng::FieldInfo& f) {
        const std::vector<std::string>& known = KnownNames()[f.content];
        const size_t pick = in_.Pick(known.size() + 2);
        if (pick < known.size()) return eng::FieldValue(known[pick]);
        return pick == known.size() ? eng::FieldValue() : eng::FieldValue(in_.Text());
    }

    eng::FieldValue Template(const eng::FieldInfo& f) {
        const eng::FieldValue name = Named(f);
        if (!name.Is<std::string>()) return {};
        eng::SceneObject* t = eng::LoadTemplate(scene_, name.As<std::string>(), nullptr);
        return t ? eng::FieldValue(static_cast<eng::Object*>(t)) : eng::FieldValue();
    }

    struct Made {
        eng::Component* component;
        const eng::TypeInfo* type;
    };
    Choices& in_;
    eng::Scene& scene_;
    std::vector<eng::SceneObject*> made_;
    std::vector<eng::Object*> targets_;
    std::vector<Made> components_;
};

// The only reason a scene the game saved may be refused: a reference it needs is empty.
bool RefusedForARequiredReference(const std::string& why) {
    return why.find("must be set") != std::string::npos || why.find("needs at least") != std::string::npos;
}

// Where two texts part: a few lines of each from the first line that differs.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const size_t line = a.rfind('\n', i == 0 ? 0 : i - 1);
    const size_t from = line == std::string::npos ? 0 : line + 1;
    auto lineAt = [from](const std::string& s) { return s.substr(from, 300); };
    return "'" + lineAt(a) + "' became '" + lineAt(b) + "'";
}

// Loads `text` into a fresh scene and saves it again, which must give the same bytes. Returns
// false when the scene is refused (for a required reference only).
bool LoadsBackToTheSameBytes(const std::string& text, const char* when) {
    GameRunner runner;
    runner.GetScene().BeginLoading();
    std::string why;
    if (!eng::LoadSceneText(runner.GetScene(), text, "Fields.scene.json", &why)) {
        fuzz::ExpectCleanLine(why, "the reason");
        fuzz::Expect(RefusedForARequiredReference(why), std::string(when) + ": a saved scene does not load: " + why);
        return false;
    }
    const std::optional<std::string> again = eng::SaveSceneText(runner.GetScene(), &why);
    fuzz::Expect(again.has_value(), std::string(when) + ": a loaded scene cannot be saved: " + why);
    if (*again != text) fuzz::Fail(std::string(when) + ": loading and saving changed the bytes: " + FirstDifference(text, *again));
    return true;
}

// Loads, wakes and plays the scene, runs every command of every component, and returns what it
// saves then.
std::optional<std::string> PlayAndSave(const std::string& text) {
    GameRunner runner;
    eng::Scene& scene = runner.GetScene();
    scene.BeginLoading();
    std::string why;
    fuzz::Expect(eng::LoadSceneText(scene, text, "Fields.scene.json", &why), "the scene loaded once, not twice: " + why);
    scene.FinishLoading();
    runner.StepFrames(3);
    std::vector<std::pair<eng::Ref<eng::Component>, const eng::TypeInfo*>> components;
    for (size_t i = 0; i < scene.ObjectCount(); ++i)
        if (eng::SceneObject* o = scene.ObjectAt(i))
            for (size_t k = 1; k < o->ComponentCount(); ++k) {
                eng::Component* c = o->ComponentAt(k);
                if (const eng::TypeInfo* type = eng::TypeRegistry::FindId(typeid(*c))) components.emplace_back(c, type);
            }
    for (auto& [ref, type] : components)
        for (const eng::MethodInfo* m : type->AllMethods()) {
            eng::Component* c = ref.Get();
            if (!c || m->isStatic || !m->isPublic) continue;
            try {
                m->invoke(dynamic_cast<void*>(c), {});
            } catch (const std::exception&) {
                // A command that needs arguments, or one that refuses: the editor logs it.
            }
        }
    runner.StepFrames(2);
    std::optional<std::string> saved = eng::SaveSceneText(scene, &why);
    // A run may take a value past what a file holds (an object flung to infinity): the save
    // says so in one line and writes nothing.
    if (!saved) {
        fuzz::ExpectCleanLine(why, "the reason");
        fuzz::Expect(why.find("not a finite number") != std::string::npos, "a scene that played cannot be saved: " + why);
    }
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (GatherKnownNames(), true);
    (void)ready;
    fuzz::CleanLog log;
    Choices in(data, size);

    std::optional<std::string> written;
    {
        GameRunner runner;
        runner.GetScene().BeginLoading();
        Writer(in, runner.GetScene()).Build();
        std::string why;
        written = eng::SaveSceneText(runner.GetScene(), &why);
        fuzz::Expect(written.has_value(), "values the fields took cannot be saved: " + why);
    }
    if (!LoadsBackToTheSameBytes(*written, "as written")) return 0;
    if (const std::optional<std::string> played = PlayAndSave(*written)) LoadsBackToTheSameBytes(*played, "after playing");
    return 0;
}
