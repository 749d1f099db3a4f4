// The duel's own scene file in the editor: it opens clean, a changed cool-down is what the run
// plays with, stopping keeps the edit and drops the run, and undo gives back the file's bytes.
#include <gtest/gtest.h>

#include "Scripts/Core/Monster.h"
#include "app/DuelContent.h"
#include "editor/EditorModel.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneFile.h"

TEST(DuelInEditorTest, ACoolDownEditPlaysStopsAndUndoes) {
    editor::EditorModel::Hooks hooks;
    hooks.engineMade = [](eng::Engine&) {
        eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
        SetUpDuelContent();
    };
    editor::EditorModel model(editor::SceneFilesFormat(), hooks);
    std::string why;
    ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json", &why)) << why;
    EXPECT_FALSE(model.Dirty());
    const std::string file = model.Bytes();
    auto monster = [&] { return model.GetScene().FindFirst<Monster>(); };
    ASSERT_NE(monster(), nullptr);
    const float original = monster()->cooldown;

    ASSERT_TRUE(model.SetField(*monster(), "cooldown", 0.3));
    ASSERT_TRUE(model.Play());
    for (int i = 0; i < 30; ++i) model.Frame(1.0f / 60);
    ASSERT_NE(monster(), nullptr);
    EXPECT_FLOAT_EQ(monster()->cooldown, 0.3f);
    EXPECT_GT(eng::Time::FrameCount(), 0u);

    model.Stop();
    EXPECT_FLOAT_EQ(monster()->cooldown, 0.3f);
    EXPECT_EQ(eng::SaveSceneText(model.GetScene()).value_or(""), model.Bytes());
    ASSERT_TRUE(model.Undo());
    EXPECT_FLOAT_EQ(monster()->cooldown, original);
    EXPECT_EQ(model.Bytes(), file);
    EXPECT_FALSE(model.Dirty());
}
