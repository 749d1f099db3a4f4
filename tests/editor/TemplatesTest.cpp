// Templates in the editor: a template file opens as its own document, is edited (the damage
// popup takes the colour given to its label) and saves back as a template with only the edited
// lines changed; a template placed into the duel is kept by its name and built from the
// template's file at the next load, so it follows the template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Scripts/Core/DamagePopup.h"
#include "editor/EditorModel.h"
#include "support/GameContent.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Label.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const fs::path kTemplates = fs::path(DUEL_SOURCE_DIR) / "Resources" / "Scenes" / "Templates";

}  // namespace

TEST(TemplatesTest, ATemplateOpensEditsAndSavesBackAsATemplate) {
    const fs::path file = fs::temp_directory_path() / ("duel_tmpl_" + std::to_string(::getpid())) / "DamageText_1.template.json";
    fs::create_directories(file.parent_path());
    fs::copy_file(kTemplates / "DamageText_1.template.json", file, fs::copy_options::overwrite_existing);
    const std::string original = ReadAll(file);

    editor::EditorModel model(editor::SceneFilesFormat(), GameContentHooks());
    std::string why;
    ASSERT_TRUE(model.Open(file, &why)) << why;
    EXPECT_TRUE(model.IsTemplate());
    EXPECT_EQ(model.Bytes(), original) << "opened and saved, the same bytes";
    ASSERT_EQ(model.Roots().size(), 1u);
    eng::SceneObject& root = *model.Roots().front();
    EXPECT_EQ(root.Name(), "DamageText_1");

    // The popup's edited-value answer: the colour chosen on the label becomes the popup's.
    eng::Label* label = root.GetComponent<eng::Label>();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(model.SetField(*label, "color", eng::Color(0.2f, 0.4f, 1, 1)));
    EXPECT_EQ(root.GetComponent<DamagePopup>()->color, eng::Color(0.2f, 0.4f, 1, 1));
    // What is made in a template goes under its one top-level object.
    eng::SceneObject* child = model.CreateEmpty(nullptr, "Glow");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetTransform().Parent(), &root.GetTransform());
    EXPECT_FALSE(model.Reparent(*child, nullptr)) << "a second top-level object is refused";
    EXPECT_EQ(model.PlaceTemplate("arrow_1"), nullptr) << "no instances inside a template";
    ASSERT_TRUE(model.Save(&why)) << why;

    const std::string saved = ReadAll(file);
    EXPECT_NE(saved.find("\"kind\": \"template\""), std::string::npos);
    EXPECT_NE(saved.find("\"color\": [0.2, 0.4, 1, 1]"), std::string::npos) << saved;
    // The game reads it as the template it is.
    eng::Engine game;
    GameContentHooks().engineMade(game);
    eng::SceneObject* loaded = eng::LoadTemplateText(game.GetScene(), "DamageText_1", saved, file.filename().string(), &why);
    ASSERT_NE(loaded, nullptr) << why;
    EXPECT_EQ(loaded->GetComponent<DamagePopup>()->color, eng::Color(0.2f, 0.4f, 1, 1));
    EXPECT_EQ(loaded->GetTransform().ChildCount(), 1u);
    fs::remove_all(file.parent_path());
}

TEST(TemplatesTest, APlacedTemplateIsKeptByNameAndFollowsTheTemplateAtTheNextLoad) {
    editor::EditorModel model(editor::SceneFilesFormat(), GameContentHooks());
    std::string why;
    ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json", &why)) << why;
    const std::string before = model.Bytes();
    eng::SceneObject* arrow = model.PlaceTemplate("arrow_1");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(model.Selected(), arrow);
    EXPECT_EQ(arrow->InstanceOf(), "arrow_1");
    ASSERT_NE(arrow->GetComponent<eng::SpriteRenderer>(), nullptr) << "built from the template";
    ASSERT_TRUE(model.SetLocalPosition(arrow->GetTransform(), {1.5f, 2, 0}));
    const std::string placed = model.Bytes();
    EXPECT_NE(placed.find("\"template\": \"arrow_1\""), std::string::npos);
    EXPECT_EQ(placed.find("ParabolaEffect"), std::string::npos) << "its insides are the template's, not the scene's";
    EXPECT_EQ(model.PlaceTemplate("no_such_template"), nullptr);
    EXPECT_EQ(model.Bytes(), placed);

    // Loaded again where the template says otherwise: the instance follows it, keeping its
    // own name and placement.
    eng::Engine game;
    GameContentHooks().engineMade(game);
    eng::Scene& scene = game.GetScene();
    scene.SetEditMode(true);  // as the editor loads it: the game's wake steps stay out
    std::string changed = ReadAll(kTemplates / "arrow_1.template.json");
    const std::string from = "\"sortingOrder\": 4", to = "\"sortingOrder\": 9";
    ASSERT_NE(changed.find(from), std::string::npos);
    changed.replace(changed.find(from), from.size(), to);
    ASSERT_NE(eng::LoadTemplateText(scene, "arrow_1", changed, "arrow_1.template.json", &why), nullptr) << why;
    ASSERT_TRUE(eng::LoadSceneText(scene, placed, "Duel.scene.json", &why)) << why;
    scene.FinishLoading();
    eng::SceneObject* again = scene.FindObject("arrow_1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->InstanceOf(), "arrow_1");
    EXPECT_EQ(again->GetComponent<eng::SpriteRenderer>()->sortingOrder, 9);
    EXPECT_EQ(again->GetTransform().LocalPosition(), eng::Vec3(1.5f, 2, 0));
    EXPECT_TRUE(eng::SaveSceneText(scene).value_or("") == placed) << "saved again, the same bytes";

    // Undo takes the placing back.
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), before);
}
