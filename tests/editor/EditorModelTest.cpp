// The editor's model, driven the way the window drives it: every edit is one undo step that gives
// back the exact bytes, field edits reach ValueEdited, play then stop leaves the scene as it
// was, only edit-mode components step while editing, and a failed save keeps the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "editor/EditorModel.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fields/DeclareFields.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Tilemap.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"

namespace fs = std::filesystem;
using editor::EditorMode;
using editor::EditorModel;

namespace {

// A component with scene settings that counts its edits and changes itself while the game runs.
class Probe : public eng::Behaviour<Probe> {
public:
    // Grows by 1 in every Step, so the value itself tells how many steps ran: 3 before playing and
    // five frames later gives 8.
    float speed = 1;
    std::string label;
    eng::Ref<eng::SceneObject> target;   // points inside its own tree in the fixture
    eng::Ref<eng::SceneObject> outside;  // points elsewhere
    // Static, so the counts carry on when undo or play swaps in new Probe instances; SetUp has to
    // zero them for each test.
    static inline int edits = 0;
    static inline int steps = 0;

    void ValueEdited() override { ++edits; }
    void Step() override {
        ++steps;
        speed += 1;
    }
    // A command: makes a child and says so.
    void Spawn() {
        // The new object goes under this component's own object, after the children already there:
        // with Child at 0 and Second at 1 it lands at index 2.
        GetTransform().Owner().GetScene()->CreateObject("Spawned", &GetTransform());
        eng::Log::Info("spawned");
    }
    // The names given here are the ones the tests pass to SetField and look for in its refusal
    // text.
    static void DeclareFields(eng::FieldList<Probe>& f) {
        f.Add("speed", &Probe::speed).Range(0, 10);
        f.Add("label", &Probe::label);
        f.Add("target", &Probe::target);
        f.Add("outside", &Probe::outside);
    }
};

// Steps while the scene is being edited.
class EditProbe : public eng::Behaviour<EditProbe> {
public:
    static inline int steps = 0;
    void Step() override { ++steps; }
    bool RunsInEditMode() const override { return true; }
};

void RegisterTestComponents() {
    eng::RegisterEngineComponents();
    eng::RegisterComponent<Probe>("EditorProbe");
    eng::RegisterComponent<EditProbe>("EditorEditProbe");
    // SetUp calls this before every test in the same process, so the lookup keeps Spawn from being
    // added a second time.
    if (!eng::TypeRegistry::Find<Probe>()->FindMethod("Spawn")) eng::TypeRegistry::AddMethod<Probe>("Spawn", &Probe::Spawn);
}

// Root (Probe) with children Child and Second; Other (box collider, edit probe); Map (tile map).
std::string FixtureText() {
    // The scene is built in an engine of its own that ends with this function. Only the text goes
    // on, so each test works on a scene loaded from it, not on these objects.
    eng::Engine engine;
    eng::Scene& s = engine.GetScene();
    eng::SceneObject& root = s.CreateObject("Root");
    eng::SceneObject& child = s.CreateObject("Child", &root.GetTransform());
    // Creation order sets the sibling order: Child is 0 and Second is 1. The sibling order,
    // duplicate and command tests depend on those indices.
    s.CreateObject("Second", &root.GetTransform());
    eng::SceneObject& other = s.CreateObject("Other");
    other.AddComponent<eng::BoxCollider>();
    other.AddComponent<EditProbe>();
    Probe& p = root.AddComponent<Probe>();
    p.speed = 2;
    p.label = "a";
    // One handle into Root's own tree and one out of it, so a copy of Root can show both cases:
    // the first must be remapped, the second must not.
    p.target = &child;
    p.outside = &other;
    eng::Tilemap& map = s.CreateObject("Map").AddComponent<eng::Tilemap>();
    // Two tiles, so erasing the one at {0, 0, 0} still leaves a tile in the map.
    map.SetTile({0, 0, 0}, "wall");
    map.SetTile({1, 0, 0}, "wall");
    std::string why;
    auto text = eng::SaveSceneText(s, &why);
    // EXPECT, not ASSERT: the fatal form returns without a value and would not compile in a
    // function that returns a string.
    EXPECT_TRUE(text) << why;
    return text.value_or("");
}

std::string ReadAll(const fs::path& p) {
    // Binary mode, so that the comparison with the model's text is byte for byte, with no newline
    // translation.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ModelFixture : ::testing::Test {
    void SetUp() override {
        RegisterTestComponents();
        base = FixtureText();
        // The process id and the test name keep tests running at the same time out of each other's
        // folder. The folder is removed before it is created, in case an earlier run with the same
        // id left one behind.
        dir = fs::temp_directory_path() / ("duel_editor_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(model.OpenBytes(base, dir / "Level.scene.json"));
        // Zeroed last, so that nothing counted while the fixture was built and opened shows up in
        // a test's numbers.
        Probe::edits = Probe::steps = EditProbe::steps = 0;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Looks the object up by name on each call. Undo, play and stop can replace the scene's
    // objects, so tests should call this again after them and not keep the reference.
    eng::SceneObject& Obj(const char* name) {
        eng::SceneObject* o = model.GetScene().FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    Probe& RootProbe() { return *Obj("Root").GetComponent<Probe>(); }
    // Saves the live scene afresh, where model.Bytes() is the text the model has on record;
    // comparing the two shows that they agree. The fallback is no scene text, so a failed save
    // cannot pass for a match.
    std::string Live() { return eng::SaveSceneText(model.GetScene()).value_or("(cannot save)"); }

    // Whether the editor's log window shows that line.
    bool Logged(eng::LogLevel level, std::string_view text) {
        const auto& lines = model.LogLines().Lines();
        // Level and text must both match exactly; part of a line is not enough.
        return std::any_of(lines.begin(), lines.end(), [&](const eng::LogEntry& e) { return e.level == level && e.text == text; });
    }

    std::string base;
    fs::path dir;
    EditorModel model{editor::SceneFilesFormat()};
};

}  // namespace

TEST_F(ModelFixture, OpeningSavedTextIsCleanAndNamesTheFile) {
    // Opening and recording the text gives back the same bytes, which the later comparisons with
    // base rely on.
    EXPECT_EQ(model.Bytes(), base);
    EXPECT_FALSE(model.Dirty());
    EXPECT_FALSE(model.CanUndo());
    EXPECT_EQ(model.Title(), "Level.scene.json - Duel Editor");
    ASSERT_TRUE(model.Rename(Obj("Root"), "Hub"));
    EXPECT_EQ(model.Title(), "Level.scene.json* - Duel Editor");
}

// Every kind of edit is one undo step: undo gives back the bytes exactly (as recorded and as the
// live scene saves), redo gives the edited bytes again.
TEST_F(ModelFixture, EveryEditUndoesToTheExactBytesAndRedoes) {
    using Edit = std::function<bool(ModelFixture&)>;
    // Each edit takes the fixture and finds its objects when it runs, because the loop opens the
    // scene anew before every entry and pointers taken here would be stale. True means the model
    // accepted the edit.
    const std::pair<const char*, Edit> edits[] = {
        {"rename", [](ModelFixture& f) { return f.model.Rename(f.Obj("Root"), "Hub"); }},
        {"create empty", [](ModelFixture& f) { return f.model.CreateEmpty(&f.Obj("Root")) != nullptr; }},
        {"duplicate", [](ModelFixture& f) { return f.model.Duplicate(f.Obj("Root")) != nullptr; }},
        {"delete", [](ModelFixture& f) { return f.model.Delete(f.Obj("Root")); }},
        {"re-parent", [](ModelFixture& f) { return f.model.Reparent(f.Obj("Other"), &f.Obj("Root"), 0); }},
        {"to top level", [](ModelFixture& f) { return f.model.Reparent(f.Obj("Second"), nullptr); }},
        {"sibling order", [](ModelFixture& f) { return f.model.SetSiblingIndex(f.Obj("Second"), 0); }},
        {"deactivate", [](ModelFixture& f) { return f.model.SetActive(f.Obj("Child"), false); }},
        {"layer", [](ModelFixture& f) { return f.model.SetLayer(f.Obj("Child"), 5); }},
        {"add component", [](ModelFixture& f) { return f.model.AddComponent(f.Obj("Other"), "CircleCollider2D") != nullptr; }},
        {"remove component",
         [](ModelFixture& f) { return f.model.RemoveComponent(*f.Obj("Other").GetComponent<eng::BoxCollider>()); }},
        {"field", [](ModelFixture& f) { return f.model.SetField(f.RootProbe(), "speed", 5.0); }},
        {"reference", [](ModelFixture& f) { return f.model.SetField(f.RootProbe(), "target", eng::FieldValue()); }},
        {"position", [](ModelFixture& f) { return f.model.SetLocalPosition(f.Obj("Other").GetTransform(), {1, 2, 3}); }},
        {"rotation", [](ModelFixture& f) { return f.model.SetLocalEulerAngles(f.Obj("Other").GetTransform(), {0, 0, 30}); }},
        {"scale", [](ModelFixture& f) { return f.model.SetLocalScale(f.Obj("Other").GetTransform(), {2, 2, 2}); }},
        {"command", [](ModelFixture& f) { return f.model.RunCommand(f.RootProbe(), "Spawn"); }},
        {"paint",
         [](ModelFixture& f) { return f.model.PaintTile(*f.Obj("Map").GetComponent<eng::Tilemap>(), {3, 1, 0}, {"wall", nullptr}); }},
        {"erase", [](ModelFixture& f) { return f.model.EraseTile(*f.Obj("Map").GetComponent<eng::Tilemap>(), {0, 0, 0}); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        // Opening again also empties the history and the unsaved mark. That is why a single Undo
        // that leaves CanUndo false proves the edit was exactly one step.
        ASSERT_TRUE(model.OpenBytes(base, dir / "Level.scene.json"));
        ASSERT_TRUE(edit(*this));
        const std::string after = model.Bytes();
        EXPECT_NE(after, base);
        // The recorded text and the live scene must agree after the edit too, or a later undo or
        // save would work from something other than what is on screen.
        EXPECT_EQ(Live(), after);
        EXPECT_TRUE(model.Dirty());
        ASSERT_TRUE(model.Undo());
        EXPECT_EQ(model.Bytes(), base);
        EXPECT_EQ(Live(), base);
        // Undoing back to the opened text clears the unsaved mark, so the mark is not simply set
        // by the first edit and left on.
        EXPECT_FALSE(model.Dirty());
        EXPECT_FALSE(model.CanUndo());
        ASSERT_TRUE(model.Redo());
        EXPECT_EQ(Live(), after);
        EXPECT_FALSE(model.CanRedo());
    }
}

TEST_F(ModelFixture, AGestureIsOneUndoStepAndANewEditDropsTheRedo) {
    // This reference is used only before the first Undo; the later steps look their objects up
    // again.
    eng::Transform& t = Obj("Other").GetTransform();
    model.BeginGesture();
    for (int i = 1; i <= 5; ++i) model.SetLocalPosition(t, {float(i), 0, 0});
    EXPECT_FALSE(model.CanUndo()) << "nothing is recorded while the drag is held";
    model.EndGesture();
    ASSERT_TRUE(model.CanUndo());
    const std::string dragged = model.Bytes();
    ASSERT_TRUE(model.Rename(Obj("Root"), "Hub"));
    // The history is now drag, then rename. The first Undo takes back the rename and gives the
    // dragged bytes, the second takes back the drag and gives base.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), dragged);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), base) << "the whole drag came back in one step";
    // Brings back the drag only, so the rename is still waiting to be redone when SetActive runs.
    // That leaves something for the new edit to drop.
    ASSERT_TRUE(model.Redo());
    ASSERT_TRUE(model.SetActive(Obj("Root"), false));
    EXPECT_FALSE(model.CanRedo());
    // An edit that changes nothing is not a step.
    EXPECT_FALSE(model.SetActive(Obj("Root"), false));
    // The rename to Hub was undone and never redone, so the object is already called Root.
    EXPECT_FALSE(model.Rename(Obj("Root"), "Root"));
}

TEST_F(ModelFixture, FieldEditsReachValueEditedAndBadValuesChangeNothing) {
    Probe& p = RootProbe();
    ASSERT_TRUE(model.SetField(p, "speed", 5.0));
    // Read through the reference taken before the edit: a field edit changes the component in
    // place and does not rebuild the scene.
    EXPECT_FLOAT_EQ(p.speed, 5);
    EXPECT_EQ(Probe::edits, 1);
    ASSERT_TRUE(model.SetField(p, "label", std::string("b")));
    EXPECT_EQ(Probe::edits, 2);

    const std::string before = model.Bytes();
    // In turn: text for a number, a bool for text, a field that does not exist, and a number for
    // an object reference.
    struct Bad {
        const char* field;
        eng::FieldValue value;
    } bad[] = {{"speed", std::string("fast")}, {"label", true}, {"nonsense", 1.0}, {"outside", 2.0}};
    for (const Bad& b : bad) {
        std::string why;
        EXPECT_FALSE(model.SetField(p, b.field, b.value, &why)) << b.field;
        EXPECT_NE(why.find(b.field), std::string::npos) << why;
    }
    // Still 2 after four refusals, so ValueEdited runs only for edits that were applied.
    EXPECT_EQ(Probe::edits, 2);
    EXPECT_EQ(model.Bytes(), before);
    EXPECT_EQ(p.label, "b");
}

// The copy is a clone: handles inside the copied tree point at the copies, handles out of it
// keep their target; it stands right after the original and is selected.
TEST_F(ModelFixture, DuplicateRemapsReferencesInsideTheCopy) {
    // Puts Root below Other, so the outside handle now points at the parent of the copied tree. A
    // parent is still outside the copy and must not be remapped.
    ASSERT_TRUE(model.Reparent(Obj("Root"), &Obj("Other")));
    eng::SceneObject* copy = model.Duplicate(Obj("Root"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(model.Selected(), copy);
    eng::SceneObject& original = Obj("Root");
    // Root is Other's only child, at index 0, so the copy must be at 1.
    EXPECT_EQ(copy->GetTransform().SiblingIndex(), original.GetTransform().SiblingIndex() + 1);
    Probe* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    ASSERT_NE(cp->target.Get(), nullptr);
    // Child was made first under Root, so its copy is child 0 of the copy. Child() gives
    // transforms, hence the comparison by transform.
    EXPECT_EQ(&cp->target->GetTransform(), copy->GetTransform().Child(0));
    EXPECT_EQ(cp->outside.Get(), &Obj("Other"));
    EXPECT_EQ(original.GetComponent<Probe>()->target.Get(), &Obj("Child"));
}

TEST_F(ModelFixture, HierarchyEditsThatCannotBeAreRefused) {
    EXPECT_FALSE(model.Reparent(Obj("Root"), &Obj("Child"))) << "under its own child";
    EXPECT_FALSE(model.Reparent(Obj("Root"), &Obj("Root")));
    EXPECT_FALSE(model.RemoveComponent(Obj("Root").GetTransform()));
    EXPECT_EQ(model.AddComponent(Obj("Root"), "NoSuchType"), nullptr);
    EXPECT_FALSE(model.RunCommand(RootProbe(), "NoSuchCommand"));
    // None of the five refusals above may leave an empty step in the history.
    EXPECT_FALSE(model.CanUndo());
    EXPECT_EQ(model.Bytes(), base);
    // The warning uses the registered name EditorProbe, not the C++ class name.
    EXPECT_TRUE(Logged(eng::LogLevel::Warning, "editor: EditorProbe has no command NoSuchCommand"));
}

TEST_F(ModelFixture, CommandsAreTheRegisteredMethodsAndShowAtOnce) {
    const std::vector<std::string> commands = model.Commands(RootProbe());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "Spawn"), commands.end());
    EXPECT_TRUE(model.Commands(*Obj("Other").GetComponent<eng::BoxCollider>()).empty());
    ASSERT_TRUE(model.RunCommand(RootProbe(), "Spawn"));
    EXPECT_NE(Obj("Root").GetTransform().Child(2), nullptr);
    EXPECT_EQ(Obj("Root").GetTransform().Child(2)->Owner().Name(), "Spawned");
    ASSERT_FALSE(model.LogLines().Lines().empty());
    // Spawn writes to the engine's log and the line turns up in the editor's. It is the last one,
    // so RunCommand adds no line of its own after it.
    EXPECT_EQ(model.LogLines().Lines().back().text, "spawned");
}

// Editing, only edit-mode components step. Playing runs everything; stopping restores the scene
// byte for byte, and the edited scene is what a save writes meanwhile.
TEST_F(ModelFixture, PlayThenStopLeavesTheSceneByteIdentical) {
    // An edit before playing makes the scene differ from base, so the checks after Stop can tell a
    // return to the edited scene from a return to the opened one.
    ASSERT_TRUE(model.SetField(RootProbe(), "speed", 3.0));
    const std::string edited = model.Bytes();
    for (int i = 0; i < 3; ++i) model.Frame(1.0f / 60);
    EXPECT_EQ(Probe::steps, 0);
    // Only more than zero is asked for here; the exact count of one step a frame is checked while
    // playing.
    EXPECT_GT(EditProbe::steps, 0);

    ASSERT_TRUE(model.Play());
    EXPECT_EQ(model.Mode(), EditorMode::Playing);
    for (int i = 0; i < 5; ++i) model.Frame(1.0f / 60);
    EXPECT_EQ(Probe::steps, 5);
    // The edited 3 plus one for each of the five steps.
    EXPECT_FLOAT_EQ(RootProbe().speed, 8);
    EXPECT_NE(Live(), edited);
    EXPECT_FALSE(model.Rename(Obj("Root"), "Hub")) << "the run is not edited";

    model.Pause();
    model.Frame(1.0f / 60);
    EXPECT_EQ(Probe::steps, 5) << "paused: nothing steps";
    // Runs exactly one step while paused, which brings the live speed to 9.
    model.StepFrame();
    EXPECT_EQ(Probe::steps, 6);

    // The live speed is 9 at this point and the edited one is 3, so a save that took its text from
    // the running scene would fail the next check.
    ASSERT_TRUE(model.Save());
    EXPECT_EQ(ReadAll(model.File()), edited) << "a save while playing writes the edited scene";

    model.Stop();
    EXPECT_EQ(model.Mode(), EditorMode::Edit);
    EXPECT_EQ(Live(), edited);
    EXPECT_EQ(model.Bytes(), edited);
    EXPECT_FLOAT_EQ(RootProbe().speed, 3);
    // The history from before the run is still there: this takes back the speed edit, from 3 to
    // the fixture's 2.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(Live(), base);
}

TEST_F(ModelFixture, SavingWritesTheBytesAndClearsTheMarker) {
    ASSERT_TRUE(model.Rename(Obj("Root"), "Hub"));
    ASSERT_TRUE(model.Save());
    EXPECT_EQ(ReadAll(dir / "Level.scene.json"), model.Bytes());
    EXPECT_FALSE(model.Dirty());
    ASSERT_TRUE(model.SaveAs(dir / "Copy.scene.json"));
    // SaveAs moves the model to the new file, so the title and later saves follow it.
    EXPECT_EQ(model.File(), dir / "Copy.scene.json");
    EXPECT_EQ(model.Title(), "Copy.scene.json - Duel Editor");

    // What was saved opens again as the same scene.
    EditorModel again(editor::SceneFilesFormat());
    ASSERT_TRUE(again.Open(dir / "Copy.scene.json"));
    EXPECT_EQ(again.Bytes(), model.Bytes());
    EXPECT_NE(again.GetScene().FindObject("Hub"), nullptr);
}

// A save that cannot be written (here: the file size limit, which holds even for root) says
// why, leaves the file as it was and keeps the changes marked unsaved.
TEST_F(ModelFixture, ASaveThatCannotWriteKeepsTheOldFileAndSaysWhy) {
    // Puts a good file on disk first, so there is old content that the failed save could damage.
    ASSERT_TRUE(model.Save());
    const std::string old = ReadAll(model.File());
    // Makes the scene unsaved and its text far longer than the 64 bytes allowed below.
    ASSERT_TRUE(model.SetField(RootProbe(), "label", std::string(4000, 'x')));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the model can report.
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    const bool ok = model.Save(&why);
    // The limit holds for the whole process, so it and the signal handler are restored before any
    // check runs; a failing check may itself write output.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_NE(why.find("Level.scene.json"), std::string::npos) << why;
    EXPECT_EQ(ReadAll(model.File()), old);
    EXPECT_TRUE(model.Dirty());
    // The folder holds just Level.scene.json, so the failed save left no partial or temporary
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing left beside it";
    EXPECT_EQ(model.LogLines().Count(eng::LogLevel::Error), 1);

    // A folder that is not there: the same.
    EXPECT_FALSE(model.SaveAs(dir / "missing" / "Level.scene.json", &why));
    EXPECT_FALSE(why.empty());
    // A failed SaveAs does not take over the new path; the next Save still goes to the old file.
    EXPECT_EQ(model.File(), dir / "Level.scene.json");
}

TEST_F(ModelFixture, ABrokenFileIsRefusedAndTheOpenSceneStays) {
    ASSERT_TRUE(model.Rename(Obj("Root"), "Hub"));
    const std::string edited = model.Bytes();
    std::string why;
    // The text stops inside an open object, so it cannot be parsed.
    EXPECT_FALSE(model.OpenBytes("{ \"format\": 1, \"objects\": [ {", dir / "Broken.scene.json", &why));
    EXPECT_NE(why.find("Broken.scene.json"), std::string::npos) << why;
    EXPECT_EQ(model.File(), dir / "Level.scene.json");
    EXPECT_EQ(Live(), edited);
    // The refused file costs neither the edit nor its history: the rename to Hub can still be
    // undone.
    EXPECT_TRUE(model.CanUndo());
    EXPECT_FALSE(model.Open(dir / "nothing.json", &why));
    EXPECT_NE(why.find("nothing.json"), std::string::npos) << why;
}

TEST_F(ModelFixture, TheSelectionSurvivesUndoAndPlay) {
    model.Select(&Obj("Second"));
    ASSERT_TRUE(model.Rename(Obj("Other"), "Moved"));
    ASSERT_TRUE(model.Undo());
    ASSERT_NE(model.Selected(), nullptr);
    // Compared by name, since the object selected before the undo may have been replaced by a new
    // one.
    EXPECT_EQ(model.Selected()->Name(), "Second");
    ASSERT_TRUE(model.Play());
    ASSERT_NE(model.Selected(), nullptr);
    EXPECT_EQ(model.Selected()->Name(), "Second");
    model.Stop();
    // Compared by address this time: after Stop the selection must be the object in the restored
    // scene, not one left from the run.
    EXPECT_EQ(model.Selected(), &Obj("Second"));
}
