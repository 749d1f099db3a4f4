// An edit is recorded with what the scene does in answer: the shadow set-up that removes itself
// in edit mode is gone from the saved file and from the undo step, and no later edit carries its
// removal. Text typed and not entered is entered before the selection (or anything else) moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Scripts/Tool/SpriteShadow.h"
#include "DuelEditorFixture.h"
#include "engine/fields/FieldInfo.h"
#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Label.h"

namespace fs = std::filesystem;

namespace {

struct DuelInEditor : DuelEditorTest {
    void SetUp() override {
        DuelEditorTest::SetUp();
        model.Frame(1.0f / 60);
        ASSERT_FALSE(model.Dirty()) << "the duel as checked in has nothing to settle";
    }
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(DuelInEditor, TheShadowSetUpThatRemovesItselfIsNotSavedNorCarriedByTheNextEdit) {
    eng::SceneObject& body = Obj("body");
    ASSERT_NE(body.GetComponent<eng::SpriteRenderer>(), nullptr);
    ASSERT_NE(model.AddComponent(body, "SpriteShadow"), nullptr);
    model.Frame(1.0f / 60);  // its first frame in edit mode: it sets up the sprite and goes
    EXPECT_EQ(body.GetComponent<SpriteShadow>(), nullptr);
    const std::string shadowed = model.Bytes();
    EXPECT_EQ(shadowed.find("\"type\": \"SpriteShadow\""), std::string::npos) << "the removed component is not in the file";
    EXPECT_NE(shadowed.find("\"sortingLayerName\": \"Entities\""), std::string::npos) << "what it set stays";

    const fs::path out = fs::temp_directory_path() / ("duel_settle_" + std::to_string(::getpid()) + ".scene.json");
    ASSERT_TRUE(model.SaveAs(out));
    EXPECT_EQ(ReadAll(out), shadowed);
    fs::remove(out);

    // An unrelated edit undoes to the shadowed scene, not to one with the component back.
    ASSERT_TRUE(model.Rename(Obj("Monster"), "Boss"));
    model.Frame(1.0f / 60);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), shadowed);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), file) << "one step takes the whole set-up back";
    EXPECT_FALSE(model.CanUndo());
}

TEST_F(DuelInEditor, TypedTextIsEnteredBeforeTheSelectionChanges) {
    eng::SceneObject& hero = Obj("Hero");
    model.Select(&hero);
    model.HoldName(hero, "Knight");
    EXPECT_EQ(hero.Name(), "Hero") << "held, not yet entered";
    EXPECT_FALSE(model.Dirty());
    model.Select(&Obj("Monster"));
    EXPECT_EQ(hero.Name(), "Knight");
    EXPECT_TRUE(model.Dirty());
    EXPECT_FALSE(model.Holding());

    // A text field of a component: entered by the next selection too, as one undo step.
    eng::Label* label = model.GetScene().FindFirst<eng::Label>();
    ASSERT_NE(label, nullptr);
    const eng::TypeInfo* type = eng::TypeRegistry::FindId(typeid(*label));
    const eng::FieldInfo* text = type ? type->FindField("text") : nullptr;
    ASSERT_NE(text, nullptr);
    model.Select(&label->Owner());
    model.HoldField(*label, *text, eng::FieldValue(std::string("typed")));
    model.Select(nullptr);
    EXPECT_EQ(text->get(*label), eng::FieldValue(std::string("typed")));
    const std::string typed = model.Bytes();
    ASSERT_TRUE(model.Undo());
    EXPECT_NE(model.Bytes(), typed);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), file);

    // Saving, playing and deleting enter it as well.
    struct Case {
        const char* what;
        std::function<void(editor::EditorModel&)> then;
    };
    const fs::path out = fs::temp_directory_path() / ("duel_held_" + std::to_string(::getpid()) + ".scene.json");
    const Case cases[] = {
        {"save", [&](editor::EditorModel& m) { ASSERT_TRUE(m.SaveAs(out)); }},
        {"play", [](editor::EditorModel& m) { ASSERT_TRUE(m.Play()); m.Stop(); }},
        {"delete another", [](editor::EditorModel& m) { ASSERT_TRUE(m.Delete(*m.GetScene().FindObject("Monster"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(model.OpenBytes(file, out));
        model.HoldName(*model.GetScene().FindObject("Hero"), "Knight");
        c.then(model);
        EXPECT_NE(model.GetScene().FindObject("Knight"), nullptr);
        EXPECT_NE(model.Bytes().find("\"Knight\""), std::string::npos);
    }
    EXPECT_NE(ReadAll(out).find("\"Knight\""), std::string::npos);
    fs::remove(out);
}
