#pragma once
// The duel's own scene file open in an editor model whose engines find the game's content, and
// the bytes it opened with.
#include <gtest/gtest.h>

#include <string>

#include "editor/EditorModel.h"
#include "support/GameContent.h"
#include "engine/core/Scene.h"

struct DuelEditorTest : ::testing::Test {
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json", &why)) << why;
        file = model.Bytes();
    }
    eng::SceneObject& Obj(const char* name) {
        eng::SceneObject* o = model.GetScene().FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    editor::EditorModel model{editor::SceneFilesFormat(), GameContentHooks()};
    std::string file;
};
