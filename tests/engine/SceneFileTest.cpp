// Declared fields and the scene/template files: kinds deduced from the members, edits through
// the generic value, byte-stable saving, loading that restores every field and reference, one
// clear line for each kind of bad file (and nothing left behind), and the atomic save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/HeadlessRunner.h"
#include "engine/fields/DeclareFields.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/files/AtomicFile.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneJson.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {

// The values have a gap, so a name cannot be confused with its position in the list: Angry is the
// second entry but has the value 3.
enum class Mood { Calm = 0, Angry = 3 };
constexpr EnumMember<Mood> kMoodNames[] = {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
// The argument serves to pick the overload for this enum; its value is not read. The span points
// at a constant array with static lifetime, so it stays valid after the return.
constexpr auto MembersOf(Mood) { return std::span(kMoodNames); }

// The sprite carries a name and otherwise default settings, since these tests compare sprites by
// pointer and by name and never draw them.
std::shared_ptr<Sprite> MakeSprite(const char* name) {
    SpriteDef d;
    d.name = name;
    return Sprite::Create(std::move(d));
}

// One field of every kind.
class Gadget : public Behaviour<Gadget> {
public:
    bool flag = false;
    // Defaults matter to the file: a field that still has its default is left out on save, so
    // changing one here changes which fields the saved text holds. The save test relies on this 2.
    int count = 2;
    float speed = 1.5f;
    std::string title = "gadget";
    Mood mood = Mood::Calm;
    Color tint = Color::White();
    Vec2 size{1, 1};
    Vec3 offset;
    Ref<SceneObject> other;
    Ref<Transform> mount;
    Ref<Gadget> partner;
    std::vector<Ref<Transform>> points;
    std::vector<int> numbers;
    std::shared_ptr<const Sprite> sprite;
    Ref<SceneObject> prefab;  // a template
    int edits = 0;            // run-time state, not a field
    // Counts the calls so that a test can show that a field's setter leaves this notification to
    // its caller.
    void ValueEdited() override { ++edits; }

    // The strings are the keys used in scene files and in the messages the tests look for. Range
    // makes both the setter and the loader refuse a count such as 11. Template is what separates
    // prefab from other: both are a Ref to a SceneObject, but prefab is stored as a template's
    // name and other as an id within the file.
    static void DeclareFields(FieldList<Gadget>& f) {
        f.Add("flag", &Gadget::flag);
        f.Add("count", &Gadget::count).Range(0, 10);
        f.Add("speed", &Gadget::speed);
        f.Add("title", &Gadget::title);
        f.Add("mood", &Gadget::mood);
        f.Add("tint", &Gadget::tint);
        f.Add("size", &Gadget::size);
        f.Add("offset", &Gadget::offset);
        f.Add("other", &Gadget::other);
        f.Add("mount", &Gadget::mount);
        f.Add("partner", &Gadget::partner);
        f.Add("points", &Gadget::points);
        f.Add("numbers", &Gadget::numbers);
        f.Add("sprite", &Gadget::sprite);
        f.Add("prefab", &Gadget::prefab).Template();
    }
};

// A component that cannot work without its references.
class Needy : public Behaviour<Needy> {
public:
    Ref<Transform> mount;
    std::vector<Ref<Transform>> points;
    Ref<SceneObject> spare;  // may stay empty
    // Required on a single reference refuses null or a missing key. With a count it asks for at
    // least that many entries in a list, and for none of them to be null. Spare carries no such
    // mark, so leaving it out is accepted.
    static void DeclareFields(FieldList<Needy>& f) {
        f.Add("mount", &Needy::mount).Required();
        f.Add("points", &Needy::points).Required(2);
        f.Add("spare", &Needy::spare);
    }
};

struct SceneFileTest : ::testing::Test {
    HeadlessRunner runner;
    // Initialised from runner, so it has to be declared after it.
    Scene& scene = runner.GetScene();
    std::shared_ptr<Sprite> spark = MakeSprite("spark");

    void SetUp() override {
        RegisterEngineComponents();
        RegisterComponent<Gadget>("Gadget");
        RegisterComponent<Needy>("Needy");
        // Whatever sprites the library already lists are cleared first, so "spark" is the one name
        // that resolves and "ghost" or "nope" must fail.
        ContentLibrary<Sprite>::Clear();
        AddContent();
    }
    // The content scene files name, into the engine running now (each has its own lists).
    void AddContent() { ContentLibrary<Sprite>::Add("spark", spark); }
    void TearDown() override { ContentLibrary<Sprite>::Clear(); }

    // The lookups are dereferenced unchecked, so this is for names that Gadget declares. A test
    // that expects a missing field, such as "edits", asks the registry directly.
    const FieldInfo& Field(const char* name) { return *TypeRegistry::Find<Gadget>()->FindField(name); }

    // Each text is refused with one short line that starts with the file's name and mentions
    // what the case says, and leaves nothing of itself in the scene.
    struct Refused {
        const char* what;
        std::string text;
        std::vector<const char*> mentions;
    };
    // Runs each text through the loader and checks the message and the scene after it. The cases
    // share one scene, so anything left behind by one file also shows in the counts of those that
    // follow.
    void ExpectRefused(const std::vector<Refused>& cases) {
        const size_t before = scene.ObjectCount();
        for (const Refused& c : cases) {
            SCOPED_TRACE(c.what);
            std::string why;
            EXPECT_FALSE(LoadSceneText(scene, c.text, "bad.scene.json", &why));
            EXPECT_EQ(why.find('\n'), std::string::npos) << why;
            // The bound holds even for input with a megabyte of name in it, so the loader has to
            // shorten what it quotes.
            EXPECT_LE(why.size(), 1100u) << "one short line";
            // Searching backwards from position 0 can match at the very start and nowhere else,
            // which makes this a test for the prefix.
            EXPECT_EQ(why.rfind("bad.scene.json: ", 0), 0u) << why.substr(0, 300);
            for (const char* m : c.mentions)
                EXPECT_NE(why.find(m), std::string::npos) << why.substr(0, 300) << "\n  should mention: " << m;
            runner.Step();  // removals of an undone load happen at the end of the frame
            size_t live = 0;
            // A slot may hold null after its object is removed, so the live objects are counted
            // one by one instead of trusting ObjectCount.
            for (size_t i = 0; i < scene.ObjectCount(); ++i) live += scene.ObjectAt(i) != nullptr;
            EXPECT_EQ(live, before) << "a refused file leaves nothing in the scene";
        }
    }

    // A small scene using every kind: a hierarchy whose sibling order is not its creation order,
    // an inactive object, a disabled component, references of each sort and a template.
    void Build() {
        // The template comes first because the gadget below needs its address. It is not among the
        // scene's own objects, and the scene file refers to it by the name "Bolt".
        SceneObject& prefab = scene.CreateTemplate("Bolt");
        prefab.AddComponent<Label>().SetText("zap");
        SceneObject& a = scene.CreateObject("a");
        SceneObject& b = scene.CreateObject("b", &a.GetTransform());
        SceneObject& c = scene.CreateObject("c", &a.GetTransform());
        // b was created before c, but c now comes first under a. A loader that rebuilt children in
        // creation order would get this wrong.
        c.GetTransform().SetAsFirstSibling();
        b.SetActive(false);
        b.SetLayer(5);
        b.GetTransform().SetLocalPosition({1.1f, -2, 0.3f});
        b.GetTransform().SetLocalEulerAngles({0, 0, 30});
        b.GetTransform().SetLocalScale({2, 2, 1});
        // Two gadgets on different objects, so that partner can cross from one to the other. The
        // one on c stays at its defaults apart from being disabled.
        auto& g = a.AddComponent<Gadget>();
        auto& h = c.AddComponent<Gadget>();
        h.SetEnabled(false);
        g.flag = true;
        g.count = 7;
        g.speed = 0.85f;
        // Text outside ASCII and embedded quotes exercise both the encoding and the escaping of
        // strings.
        g.title = "名字 \"quoted\"";
        g.mood = Mood::Angry;
        g.tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
        g.size = {3, 4};
        g.offset = {-0.0f, 1e-30f, 3.4e38f};  // a negative zero and the ends of the float range
        g.other = &b;
        g.mount = &c.GetTransform();
        g.partner = &h;
        // The points run b then c, the reverse of the sibling order, so a load must keep the
        // list's own order.
        g.points = {&b.GetTransform(), &c.GetTransform()};
        g.numbers = {3, 1, 2};
        g.sprite = spark;
        g.prefab = &prefab;
        c.AddComponent<SpriteRenderer>().sortingOrder = 4;
    }
};

TEST_F(SceneFileTest, MembersDeclareTheirKinds) {
    // The element column is compared for list fields alone; the other rows carry Int there as a
    // filler.
    struct Case {
        const char* field;
        FieldKind kind;
        FieldKind element;
        ContentKind content;
    } cases[] = {
        {"flag", FieldKind::Bool, FieldKind::Int, ContentKind::None},
        {"count", FieldKind::Int, FieldKind::Int, ContentKind::None},
        {"speed", FieldKind::Float, FieldKind::Int, ContentKind::None},
        {"title", FieldKind::String, FieldKind::Int, ContentKind::None},
        {"mood", FieldKind::Enum, FieldKind::Int, ContentKind::None},
        {"tint", FieldKind::Color, FieldKind::Int, ContentKind::None},
        {"size", FieldKind::Vec2, FieldKind::Int, ContentKind::None},
        {"offset", FieldKind::Vec3, FieldKind::Int, ContentKind::None},
        {"other", FieldKind::ObjectRef, FieldKind::Int, ContentKind::None},
        {"mount", FieldKind::ComponentRef, FieldKind::Int, ContentKind::None},
        {"points", FieldKind::List, FieldKind::ComponentRef, ContentKind::None},
        {"numbers", FieldKind::List, FieldKind::Int, ContentKind::None},
        {"sprite", FieldKind::Content, FieldKind::Int, ContentKind::Sprite},
        {"prefab", FieldKind::ObjectRef, FieldKind::Int, ContentKind::Template},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldInfo& f = Field(c.field);
        EXPECT_EQ(f.kind, c.kind);
        if (c.kind == FieldKind::List) {
            EXPECT_EQ(f.elementKind, c.element);
        }
        EXPECT_EQ(f.content, c.content);
    }
    // A component reference also records which component type it accepts, which is how a wrong
    // target can be refused later.
    EXPECT_EQ(Field("mount").refType, std::type_index(typeid(Transform)));
    ASSERT_TRUE(Field("count").range);
    EXPECT_EQ(Field("count").range->second, 10);
    // Members left out of DeclareFields are unknown to the registry and so are never saved.
    EXPECT_EQ(TypeRegistry::Find<Gadget>()->FindField("edits"), nullptr);
    // Base fields come first: a sprite renderer shows the renderer's settings, then its own.
    auto fields = TypeRegistry::Find<SpriteRenderer>()->AllFields();
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.front()->name, "material");
    EXPECT_EQ(fields.back()->name, "flipY");
}

TEST_F(SceneFileTest, GenericValuesReadAndWriteEveryKind) {
    SceneObject& o = scene.CreateObject("o");
    auto& g = o.AddComponent<Gadget>();
    // Each value is written through the setter and must come back equal from the getter. Enums and
    // sprites travel as their names, references as plain object pointers and integers as 64 bits.
    // The numbers chosen, such as 2.5, are exact in a float, so plain equality works.
    struct Case {
        const char* field;
        FieldValue value;
    } good[] = {
        {"flag", FieldValue(true)},
        {"count", FieldValue(int64_t{9})},
        {"speed", FieldValue(2.5)},
        {"title", FieldValue(std::string("t"))},
        {"mood", FieldValue(std::string("Angry"))},
        {"tint", FieldValue(Color(1, 0, 0, 1))},
        {"size", FieldValue(Vec2(5, 6))},
        {"offset", FieldValue(Vec3(1, 2, 3))},
        {"other", FieldValue(static_cast<Object*>(&o))},
        {"mount", FieldValue(static_cast<Object*>(&o.GetTransform()))},
        {"numbers", FieldValue(FieldValue::List{FieldValue(int64_t{4}), FieldValue(int64_t{5})})},
        {"sprite", FieldValue(std::string("spark"))},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.field);
        std::string why;
        ASSERT_TRUE(Field(c.field).set(g, c.value, &why)) << why;
        EXPECT_EQ(Field(c.field).get(g), c.value);
    }
    // The name "spark" was looked up in the content library, so the field now shares the very
    // sprite the fixture added.
    EXPECT_EQ(g.sprite, spark);
    EXPECT_EQ(g.mood, Mood::Angry);
    // A component reference given an object takes that object's component of the right type.
    ASSERT_TRUE(Field("partner").set(g, FieldValue(static_cast<Object*>(&o)), nullptr));
    EXPECT_EQ(g.partner.Get(), &g);
    EXPECT_EQ(g.edits, 0) << "the setter must not call ValueEdited; the editor does";

    // Kinds are not converted into each other: 1 is no bool, and the text "7" is no integer. An
    // object is searched for a matching component, but a component of another type, here the
    // Transform, is refused as it is. List elements are counted from zero, so the bool in second
    // place is "element 1".
    struct Bad {
        const char* field;
        FieldValue value;
        const char* reason;
    } bad[] = {
        {"flag", FieldValue(int64_t{1}), "expected a bool"},
        {"count", FieldValue(std::string("7")), "expected an integer"},
        {"mood", FieldValue(std::string("Sleepy")), "Sleepy"},
        {"sprite", FieldValue(std::string("nope")), "no sprite named \"nope\""},
        {"partner", FieldValue(static_cast<Object*>(&o.GetTransform())), "not a"},
        {"numbers", FieldValue(FieldValue::List{FieldValue(int64_t{1}), FieldValue(true)}), "element 1"},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.field);
        // Taken before the attempt so that the list case would show a half-written list: its first
        // element is valid, yet nothing of it may be stored.
        const FieldValue before = Field(c.field).get(g);
        std::string why;
        EXPECT_FALSE(Field(c.field).set(g, c.value, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(Field(c.field).get(g), before) << "a refused value leaves the field as it was";
    }
}

// Unknown names and abstract types both give null instead of an error, so a caller has to check
// the result of Create.
TEST_F(SceneFileTest, RegistryMakesComponentsByName) {
    auto made = TypeRegistry::Create("Gadget");
    ASSERT_TRUE(made);
    EXPECT_NE(dynamic_cast<Gadget*>(made.get()), nullptr);
    EXPECT_EQ(TypeRegistry::Create("NoSuchThing"), nullptr);
    EXPECT_EQ(TypeRegistry::Create("Renderer"), nullptr) << "an abstract base is not a component type";
    std::vector<std::string> names;
    for (const TypeInfo* t : TypeRegistry::ComponentTypes()) names.push_back(t->name);
    // A sorted list gives the same order on each run, whatever the order of registration.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* want : {"Gadget", "SpriteRenderer", "Camera", "Label", "UiRect"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
}

TEST_F(SceneFileTest, SaveLoadSaveGivesTheSameBytesAndTheSameScene) {
    Build();
    std::string why;
    const auto text = SaveSceneText(scene, &why);
    ASSERT_TRUE(text) << why;
    // Both sides are optionals, so this compares presence as well as the bytes.
    EXPECT_EQ(SaveSceneText(scene), text) << "saving twice gives the same bytes";
    EXPECT_NE(text->find("\"speed\": 0.85"), std::string::npos) << "floats in their shortest form";
    // The gadget on a has count 7 and the one on c still has 2, so finding this text would mean
    // that a default had been written.
    EXPECT_EQ(text->find("\"count\": 2"), std::string::npos) << "defaults are not written";

    HeadlessRunner other;
    // Must follow the creation of the second runner, since the library it fills belongs to the
    // engine running now. Without it, loading would fail on the name "spark".
    AddContent();
    Scene& copy = other.GetScene();
    // Templates are content: the copy finds "Bolt" among the templates it already has.
    const auto bolt = SaveTemplateText(*scene.FindTemplate("Bolt"));
    // The template has to be in place before the scene that names it is loaded. The scene text
    // holds its name and none of its content.
    ASSERT_TRUE(bolt && LoadTemplateText(copy, "Bolt", *bolt, "Bolt.template.json", &why)) << why;
    ASSERT_TRUE(LoadSceneText(copy, *text, "test.scene.json", &why)) << why;
    // Saving the copy must give the same bytes, which covers the declared fields at once; the
    // checks below confirm that the live objects agree as well.
    EXPECT_EQ(SaveSceneText(copy), text);

    SceneObject* a = copy.FindObject("a");
    SceneObject* b = copy.FindObject("b");
    SceneObject* c = copy.FindObject("c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetTransform().Child(0), &c->GetTransform()) << "sibling order kept";
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(b->Layer(), 5);
    EXPECT_FLOAT_EQ(b->GetTransform().LocalPosition().x, 1.1f);
    auto* g = a->GetComponent<Gadget>();
    // The expected targets are the copy's own objects, so a reference that still pointed into the
    // first scene would fail here.
    auto* h = c->GetComponent<Gadget>();
    ASSERT_TRUE(g && h);
    EXPECT_FALSE(h->Enabled());
    EXPECT_EQ(g->other.Get(), b);
    EXPECT_EQ(g->mount.Get(), &c->GetTransform());
    EXPECT_EQ(g->partner.Get(), h);
    ASSERT_EQ(g->points.size(), 2u);
    EXPECT_EQ(g->points[1].Get(), &c->GetTransform());
    EXPECT_EQ(g->numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(g->title, "名字 \"quoted\"");
    EXPECT_EQ(g->mood, Mood::Angry);
    EXPECT_EQ(g->sprite, spark);
    EXPECT_EQ(g->prefab.Get(), copy.FindTemplate("Bolt")) << "the template is found by name";
}

TEST_F(SceneFileTest, ASnapshotPutBackRestoresTheSceneAfterItRan) {
    Build();
    const auto snapshot = SaveSceneText(scene);
    ASSERT_TRUE(snapshot);
    // The scene runs for a few frames so that the snapshot replaces objects that have already
    // started, not freshly built ones.
    runner.StepFrames(3);
    SceneObject* a = scene.FindObject("a");
    // Writing the member directly goes past the 0 to 10 range, which is checked by the field's
    // setter and the loader, not by the member itself.
    a->GetComponent<Gadget>()->count = 99;
    scene.CreateObject("made while playing");
    std::string why;
    // The same pointer for "a" afterwards shows that a bad text is rejected before the existing
    // objects are given up.
    EXPECT_FALSE(ReplaceSceneObjects(scene, "{", "snapshot", &why));
    EXPECT_EQ(scene.FindObject("a"), a) << "a refused snapshot leaves the scene as it was";
    ASSERT_TRUE(ReplaceSceneObjects(scene, *snapshot, "snapshot", &why)) << why;
    // The replaced objects are removed at the end of a frame, so one step is needed before the
    // scene is compared with the snapshot. The extra object, which is not in the snapshot, goes
    // with them.
    runner.Step();
    EXPECT_EQ(SaveSceneText(scene), snapshot);
    EXPECT_EQ(scene.FindObject("made while playing"), nullptr);
    EXPECT_EQ(scene.FindObject("a")->GetComponent<Gadget>()->count, 7);
    EXPECT_TRUE(scene.FindObject("a")->GetComponent<Gadget>()->ActiveAndEnabled()) << "the restored objects take part again";
}

TEST_F(SceneFileTest, PaintedTilesAreKeptInTheFile) {
    SceneObject& level = scene.CreateObject("level");
    auto& map = level.AddComponent<Tilemap>();
    // One tile has a sprite and one has just a name, and the second lies at a negative x, so the
    // saved form has to handle a missing sprite and a minus sign.
    map.SetTile({0, 0, 0}, "wall", spark);
    map.SetTile({-3, 2, 0}, "floor");
    const auto text = SaveSceneText(scene);
    ASSERT_TRUE(text);
    HeadlessRunner other;
    AddContent();
    std::string why;
    ASSERT_TRUE(LoadSceneText(other.GetScene(), *text, "level.scene.json", &why)) << why;
    Tilemap* copy = other.GetScene().FindObject("level")->GetComponent<Tilemap>();
    ASSERT_EQ(copy->TileCount(), 2u);
    EXPECT_EQ(copy->GetTile({0, 0, 0})->sprite, spark);
    EXPECT_EQ(copy->GetTile({-3, 2, 0})->name, "floor");
    EXPECT_EQ(copy->GetTile({-3, 2, 0})->sprite, nullptr);
    EXPECT_EQ(SaveSceneText(other.GetScene()), text);
    // A malformed line or an unknown sprite is refused and changes nothing.
    for (const char* bad : {"y 1 z 0: wall", "y 0 z 0: 0 wall ghost", "y 0 z 0: 0 wall spark extra"}) {
        EXPECT_FALSE(copy->SetTileLines({bad})) << bad;
        EXPECT_EQ(copy->TileCount(), 2u);
    }
}

TEST_F(SceneFileTest, TemplatesRoundTripAndCloneAfterLoading) {
    SceneObject& root = scene.CreateTemplate("Bolt");
    // Making the child under the template's transform puts it inside the template rather than in
    // the running scene.
    SceneObject& tip = scene.CreateObject("tip", &root.GetTransform());
    auto& g = root.AddComponent<Gadget>();
    // A reference from the root to its own child, the kind that must be redirected both on loading
    // and on cloning.
    g.mount = &tip.GetTransform();
    tip.AddComponent<Label>().SetText("hi");
    std::string why;
    const auto text = SaveTemplateText(root, &why);
    ASSERT_TRUE(text) << why;

    HeadlessRunner other;
    SceneObject* loaded = LoadTemplateText(other.GetScene(), "Bolt", *text, "Bolt.template.json", &why);
    ASSERT_TRUE(loaded) << why;
    EXPECT_EQ(SaveTemplateText(*loaded), text);
    EXPECT_EQ(loaded->GetScene(), nullptr) << "a loaded template stays outside the running scene";
    SceneObject& clone = other.GetScene().Clone(*loaded);
    // The clone's mount must be the clone's own child. Were the reference copied as it stood, it
    // would still point at the template's tip.
    EXPECT_EQ(clone.GetComponent<Gadget>()->mount.Get(), &clone.GetTransform().Child(0)->Owner().GetTransform());
}

TEST_F(SceneFileTest, BadFilesAreRefusedWithOneLineAndLeaveNothing) {
    // Leaves the objects array open; each case adds its objects and closes it with "]}".
    const std::string head = R"({"format": 1, "kind": "scene", "objects": [)";
    // Apart from the first few, each text is well-formed JSON with a single mistake, so the
    // message can be tied to one rule. The mentions check both the readable place, such as object,
    // component and field, and the path into the JSON, whose indices count from zero:
    // "/fields/points/1" is the "x" after a valid id.
    ExpectRefused({
        {"not JSON", "{\"format\": 1,", {"bad.scene.json", "not valid JSON"}},
        {"newer format", R"({"format": 2, "kind": "scene", "objects": []})", {"format version 2", "/format"}},
        {"unknown type", head + R"({"id": 1, "name": "a", "components": [{"type": "Nope", "id": 2}]}]})",
         {"object \"a\" (id 1)", "unknown component type \"Nope\"", "/objects/0/components/0/type"}},
        {"unknown field", head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"colour": 1}}]}]})",
         {"component Gadget", "field colour", "unknown field", "/objects/0/components/0/fields/colour"}},
        {"wrong kind", head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"count": "x"}}]}]})",
         {"field count", "expected an integer"}},
        {"missing id", head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"other": 9}}]}]})",
         {"field other", "id 9 names nothing"}},
        {"missing parent", head + R"({"id": 1, "name": "a", "parent": 5}]})", {"parent id 5 names no object"}},
        {"cycle", head + R"({"id": 1, "name": "a", "parent": 2}, {"id": 2, "name": "b", "parent": 1}]})", {"a cycle of parents"}},
        {"duplicate id", head + R"({"id": 1, "name": "a"}, {"id": 1, "name": "b"}]})", {"id 1 is used twice"}},
        {"missing content", head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"sprite": "ghost"}}]}]})",
         {"field sprite", "no sprite named \"ghost\""}},
        {"missing template", head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"prefab": "Ghost"}}]}]})",
         {"field prefab", "no template named \"Ghost\""}},
        {"unknown key", head + R"({"id": 1, "name": "a", "colour": 3}]})", {"unknown key \"colour\""}},
        {"out of range", head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"count": 11}}]}]})",
         {"field count", "11 is outside 0..10"}},
        {"not a list", head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"numbers": 3}}]}]})",
         {"field numbers", "expected a list"}},
        {"bad list element", head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"points": [1, "x"]}}]}]})",
         {"field points", "expected an id", "/fields/points/1"}},
        {"a template name leaving its folder",
         head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {"prefab": "../Duel"}}]}]})",
         {"field prefab", "\"../Duel\" is not a template name"}},
        {"a control character in a key", head + R"({"id": 1, "name": "a", "bad\nkey": 1}]})", {"unknown key \"bad\\nkey\""}},
        {"a scene file read as the wrong kind", R"({"format": 1, "kind": "template", "objects": []})", {"expected \"kind\": \"scene\""}},
    });
}

// Text written to break the reader: each ends in one line naming the file and where, and
// nothing of it stays in the scene.
TEST_F(SceneFileTest, HostileTextIsRefusedWithOneLine) {
    const std::string head = R"({"format": 1, "kind": "scene", "objects": [)";
    // Wraps the given field text in an otherwise valid scene with one gadget, so that whatever
    // fails is in that text.
    auto withFields = [&](const std::string& fields) {
        return head + R"({"id": 1, "name": "a", "components": [{"type": "Gadget", "id": 2, "fields": {)" + fields + "}}]}]}";
    };
    // Gives that many opening brackets followed by as many closing ones. A depth of 20 stays under
    // the limit of 32 and reaches the field's own check, while 50000 and 100000 are stopped by the
    // limit.
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Object i names i - 1 as its parent and the first has none, so the length of the chain is
    // also its depth. One object more than the limit therefore fails at id 257.
    auto chain = [&](int length) {  // each object the child of the one before
        std::string text = head;
        for (int i = 1; i <= length; ++i)
            text += (i > 1 ? ", " : "") + std::string(R"({"id": )") + std::to_string(i) + R"(, "name": "n")" +
                    (i > 1 ? ", \"parent\": " + std::to_string(i - 1) : "") + "}";
        return text + "]}";
    };
    // 1 << 20 is 1,048,576 characters, far more than the 1100 that ExpectRefused accepts for the
    // whole message.
    const std::string longName(1 << 20, 'x');
    // The numbers sit just past a type's range: 1e400 is too large for a double, 1e39 for a float,
    // 4294967296 (2 to the power 32) for an int, and 18446744073709551615 for a signed 64-bit
    // integer. The NUL is added as a single character, so it stays in the string; the scene before
    // it is 45 characters long, which puts it at column 46.
    ExpectRefused({
        // Parsed as a tree, a value this deep was copied (and freed) by recursion.
        {"a deep value before another key", withFields("\"title\": " + nested(50000) + ", \"count\": 1"),
         {"nested deeper than 32 levels"}},
        {"a deep value in an int field", withFields("\"count\": " + nested(100000)), {"nested deeper than 32 levels"}},
        // Under the limit the error says what the value is, and does not print it.
        {"a list in an int field", withFields("\"count\": " + nested(20)), {"field count", "expected an integer, got a list"}},
        {"a number too large for a double", withFields("\"speed\": 1e400"),
         {"number overflow", "1e400", "at line 1, column"}},
        {"a float field past the float range", withFields("\"speed\": 1e39"), {"field speed", "within the float range, got 1e+39"}},
        {"a vector past the float range", withFields("\"offset\": [0, 1e39, 0]"), {"field offset", "within the float range, got a list"}},
        {"a position past the float range", head + R"({"id": 1, "name": "a", "position": [0, 0, -1e39]}]})",
         {"object \"a\" (id 1)", "\"position\" must be [x, y, z]"}},
        {"an unsigned integer past int64", withFields("\"numbers\": [18446744073709551615]"),
         {"field numbers", "expected an integer"}},
        {"an integer past the element's int", withFields("\"numbers\": [4294967296]"), {"field numbers", "out of range"}},
        {"an id past int64", head + R"({"id": 18446744073709551615, "name": "a"}]})", {"positive integer id"}},
        {"a parent past int64", head + R"({"id": 1, "name": "a", "parent": 18446744073709551615}]})",
         {"\"parent\" must be a whole number"}},
        {"a NUL byte after a whole scene", std::string(R"({"format": 1, "kind": "scene", "objects": []})") + '\0' + "junk",
         {"a NUL byte at line 1, column 46"}},
        {"a hierarchy deeper than the limit", chain(static_cast<int>(kMaxSceneDepth) + 1),
         {"the hierarchy is deeper than 256 levels", "(id 257)"}},
        {"a parent chain 60,000 long", chain(60000), {"the hierarchy is deeper than 256 levels"}},
        // The label is built once and cut short: it is copied for every key below it.
        {"a megabyte name", head + R"({"id": 1, "name": ")" + longName + R"(", "colour": 1}]})",
         {"object \"xxxxxxxx", "...\" (id 1)", "unknown key \"colour\""}},
    });
    // At the limit a chain loads, wakes, runs and goes again.
    std::string why;
    // Exactly the limit must load, so the check is for deeper than 256 and not for 256 itself.
    ASSERT_TRUE(LoadSceneText(scene, chain(static_cast<int>(kMaxSceneDepth)), "deep.scene.json", &why)) << why;
    runner.StepFrames(2);
    // All objects in the chain are called "n". After this one is destroyed none is found any more,
    // so it must have been the root and have taken its descendants with it.
    SceneObject* top = scene.FindObject("n");
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->ActiveInHierarchy());
    scene.DestroyImmediate(*top);
    runner.Step();
    EXPECT_EQ(scene.FindObject("n"), nullptr);
}

TEST_F(SceneFileTest, AnEmptyRequiredReferenceIsRefusedNamingObjectComponentAndField) {
    // Builds a scene with one object, id 1, and a Needy component, id 2. The references in the
    // cases use 1: an object's id is accepted where a Transform is wanted and stands for that
    // object's transform.
    auto needy = [](const std::string& fields) {
        return R"({"format": 1, "kind": "scene", "objects": [{"id": 1, "name": "a", "components": [)"
               R"({"type": "Needy", "id": 2, "fields": {)" + fields + "}}]}]}";
    };
    // Leaving a key out and writing null are treated alike. For lists the length is one rule and
    // the entries another: [1] is too short, while [1, null] is long enough but has a hole.
    ExpectRefused({
        {"left out", needy(R"("points": [1, 1])"), {"object \"a\" (id 1): component Needy: field mount: must be set"}},
        {"null", needy(R"("mount": null, "points": [1, 1])"), {"field mount: must be set"}},
        {"a list too short", needy(R"("mount": 1, "points": [1])"), {"field points", "at least 2 entries", "it has 1"}},
        {"a list with a hole", needy(R"("mount": 1, "points": [1, null])"), {"field points", "not all set"}},
    });
    std::string why;
    // The same id twice satisfies the list, since the entries need to be set but not distinct, and
    // spare may be missing altogether.
    EXPECT_TRUE(LoadSceneText(scene, needy(R"("mount": 1, "points": [1, 1])"), "needy.scene.json", &why)) << why;
}

// Templates naming templates are read one inside the other; a chain past the limit is refused
// in one line instead of taking the stack with it.
TEST_F(SceneFileTest, TemplatesNamingTemplatesStopAtTheNestingLimit) {
    // The process id keeps parallel runs of the tests apart.
    const auto dir = std::filesystem::temp_directory_path() / ("duel_chain_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenes" / "Templates");
    // Eight more templates than the limit, so that loading T0 must run into it, while the tail of
    // the chain is still short enough to load.
    const int length = static_cast<int>(kMaxTemplateNesting) + 8;
    for (int i = 0; i < length; ++i) {
        // Each template names the next one as its prefab. The last has no fields, which ends the
        // chain, so depth is the one thing wrong with it.
        const std::string next = i + 1 < length ? R"(, "fields": {"prefab": "T)" + std::to_string(i + 1) + "\"}" : "";
        std::ofstream(dir / "Scenes" / "Templates" / ("T" + std::to_string(i) + ".template.json"))
            << R"({"format": 1, "kind": "template", "objects": [{"id": 1, "name": "T)" << i
            << R"(", "components": [{"type": "Gadget", "id": 2)" << next << "}]}]}";
    }
    // Templates are found by name in Scenes/Templates below a resource root, so the folder has to
    // be registered before the first load.
    Resources::AddRoot(dir);
    std::string why;
    EXPECT_FALSE(LoadTemplate(scene, "T0", &why));
    EXPECT_NE(why.find("templates name templates more than 32 deep"), std::string::npos) << why.substr(0, 400);
    EXPECT_EQ(why.find('\n'), std::string::npos);
    // The templates read before the limit was hit must be withdrawn too, not just the one that
    // failed.
    EXPECT_TRUE(scene.Templates().empty()) << "nothing of the refused chain stays";

    // A scene refused after its first object's reference read five templates leaves none behind.
    const std::string refused = R"({"format": 1, "kind": "scene", "objects": [
        {"id": 1, "name": "first", "components": [{"type": "Gadget", "id": 2, "fields": {"prefab": "T)" +
                                std::to_string(length - 5) + R"("}}]},
        {"id": 3, "name": "second", "components": [{"type": "Gadget", "id": 4, "fields": {"prefab": "Missing"}}]}]})";
    // The first object's prefab resolves and pulls in the last five templates; the second object's
    // does not. The refusal therefore comes after real work has been done and has to undo it.
    EXPECT_FALSE(LoadSceneText(scene, refused, "refused.scene.json", &why));
    EXPECT_NE(why.find("no template named \"Missing\""), std::string::npos) << why;
    EXPECT_TRUE(scene.Templates().empty()) << scene.Templates().size() << " templates read for a refused file stayed";
    EXPECT_EQ(scene.FindObject("first"), nullptr);

    // Starting 20 from the end gives a chain of 20, which shows that the earlier refusals came
    // from the limit and from the missing name, not from the files themselves.
    EXPECT_TRUE(LoadTemplate(scene, "T" + std::to_string(length - 20), &why)) << "a chain of 20 loads: " << why;
    // The roots outlive this test, so the folder is taken off the list before it is deleted.
    Resources::RemoveRoot(dir);
    std::filesystem::remove_all(dir);
}

// No value that the editor can give a field is one the file cannot hold: what the setter takes,
// a save writes and a load reads back.
TEST_F(SceneFileTest, FieldsRefuseValuesAFileCouldNotHold) {
    SceneObject& o = scene.CreateObject("o");
    auto& g = o.AddComponent<Gadget>();
    const double inf = std::numeric_limits<double>::infinity();
    struct Bad {
        // 1e39 is a finite double but overflows a float, whose largest value is about 3.4e38, so
        // the check has to look at the value after narrowing. 1 << 40 fits the 64-bit value but
        // not the int stored in the list.
        const char* field;
        FieldValue value;
        const char* reason;
    } bad[] = {
        {"speed", FieldValue(1e39), "not a finite float"},
        {"speed", FieldValue(inf), "not a finite float"},
        {"speed", FieldValue(std::nan("")), "not a finite float"},
        {"offset", FieldValue(Vec3(0, static_cast<float>(inf), 0)), "finite"},
        {"tint", FieldValue(Color(0, 0, 0, std::nanf(""))), "finite"},
        {"count", FieldValue(int64_t{11}), "11 is outside 0..10"},
        {"numbers", FieldValue(FieldValue::List{FieldValue(int64_t{1} << 40)}), "out of range"},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.reason);
        std::string why;
        EXPECT_FALSE(Field(c.field).set(g, c.value, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // 3.4e38 is just below the largest float. It is kept in the scene so that the save and load
    // below also cover a value near the edge.
    ASSERT_TRUE(Field("speed").set(g, FieldValue(3.4e38), nullptr)) << "the largest floats are fine";
    const auto text = SaveSceneText(scene);
    ASSERT_TRUE(text);
    HeadlessRunner other;
    std::string why;
    ASSERT_TRUE(LoadSceneText(other.GetScene(), *text, "o.scene.json", &why)) << why;
    EXPECT_EQ(SaveSceneText(other.GetScene()), text);
    // A run can still fling an object to infinity: the save says so instead of writing null.
    o.GetTransform().SetLocalPosition({0, static_cast<float>(inf), 0});
    // The transform's setter took the infinity, so the save is the place where it is caught. It
    // fails as a whole and names the object and field, since JSON has no way to write such a
    // number.
    EXPECT_FALSE(SaveSceneText(scene, &why));
    EXPECT_NE(why.find("cannot save object \"o\", field position: the value is not a finite number"), std::string::npos) << why;
}

// Files that are not scene files at all: each is named in one line without being read whole,
// and nothing waits on a pipe.
TEST_F(SceneFileTest, FoldersPipesDevicesAndHugeFilesAreNamedNotRead) {
    const auto dir = std::filesystem::temp_directory_path() / ("duel_hostile_" + std::to_string(::getpid()));
    // The folder carries a scene file's name, so the name alone cannot tell the loader what it is.
    std::filesystem::create_directories(dir / "folder.scene.json");
    const auto fifo = dir / "fifo.scene.json";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A loader
    // that opened the file before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir / "huge.scene.json";
    // The file has to exist before resize_file can change its size.
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, kMaxSceneFileBytes + 1);  // sparse: nothing is written
    // Each kind gets its own reason. /dev/zero is a device that never reaches an end, so reading
    // until the end of the file would not stop, and its reported size would give no warning.
    struct Case {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {dir / "folder.scene.json", "is a folder"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {huge, "larger than 16 MiB"},
        {dir / "none.scene.json", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string why;
        EXPECT_FALSE(LoadSceneFile(scene, c.file, &why));
        // The message begins with the full path, so a person can tell which file was meant.
        EXPECT_EQ(why.rfind(c.file.string(), 0), 0u) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why;
    // The size limit also holds for text handed over directly, one byte past it being enough, so
    // callers that read the file themselves meet the same rule.
    EXPECT_FALSE(LoadSceneText(scene, std::string(kMaxSceneFileBytes + 1, ' '), "big.scene.json", &why));
    EXPECT_NE(why.find("larger than 16 MiB"), std::string::npos) << why;
    std::filesystem::remove_all(dir);
}

TEST_F(SceneFileTest, AtomicSaveReplacesWholeOrLeavesTheOldFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("duel_atomic_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "a.scene.json";
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(file, "old", &why)) << why;
    // The second write goes over an existing file, which is the case that matters when a scene is
    // saved again.
    ASSERT_TRUE(WriteFileAtomically(file, "new text", &why)) << why;
    std::ifstream in(file);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "new text");
    // The new text is first written beside the target under this suffix; after a successful save
    // nothing of it may remain.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".saving"));
    // A target that cannot be replaced (a folder) keeps what was there and says why.
    const auto folder = dir / "taken";
    // The folder has something inside it, so it can be checked afterwards that the failed save
    // removed nothing.
    std::filesystem::create_directories(folder / "inside");
    EXPECT_FALSE(WriteFileAtomically(folder, "x", &why));
    EXPECT_NE(why.find("taken"), std::string::npos) << why;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    // The failing path has to clean up its temporary file as well, or each refused save would
    // leave one behind.
    EXPECT_FALSE(std::filesystem::exists(folder.string() + ".saving"));
    std::filesystem::remove_all(dir);
}

}  // namespace
