// What an edit does to the scene file, line by line: ids stay what the file had, so adding one
// component to the duel adds that component's lines and nothing else; a new object takes ids
// above the highest; a painted tile rewrites the line of its row only.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "editor/EditorModel.h"
#include "support/GameContent.h"
#include "engine/core/Scene.h"
#include "engine/render/Tilemap.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines only `before` has and the lines only `after` has, by a longest common subsequence.
struct LineDiff {
    std::vector<std::string> removed, added;
};

LineDiff Diff(const std::string& beforeText, const std::string& afterText) {
    const std::vector<std::string> a = Lines(beforeText), b = Lines(afterText);
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    LineDiff d;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
            d.added.push_back(b[j++]);
        } else {
            d.removed.push_back(a[i++]);
        }
    }
    return d;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(SceneDiffTest, OneComponentAddedToTheDuelChangesOnlyItsOwnLines) {
    editor::EditorModel model(editor::SceneFilesFormat(), GameContentHooks());
    std::string why;
    ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json", &why)) << why;
    const std::string before = model.Bytes();
    eng::SceneObject* body = model.GetScene().FindObject("body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(model.AddComponent(*body, "BoxCollider"), nullptr);
    const LineDiff d = Diff(before, model.Bytes());
    // The component's own object (type, id and braces), and a comma after the one before it (or
    // the list opened on an object that had none).
    EXPECT_LE(d.removed.size(), 1u) << Joined(d.removed);
    EXPECT_LE(d.added.size(), 6u) << Joined(d.added);
    const std::string added = Joined(d.added);
    EXPECT_NE(added.find("\"type\": \"BoxCollider\""), std::string::npos) << added;
    EXPECT_EQ(added.find("\"id\": 1,"), std::string::npos) << "no other id moved:\n" << added;

    // Undo and a save of the reopened file keep every id as the file had it.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), before);
}

TEST(SceneDiffTest, NewObjectsTakeIdsAboveTheHighestAndKeepThem) {
    eng::RegisterEngineComponents();
    eng::Engine engine;
    eng::Scene& scene = engine.GetScene();
    // Ids with a gap, not in file order: the file's numbers stay.
    const std::string text = R"({
  "format": 1,
  "kind": "scene",
  "objects": [
    {"id": 40, "name": "a", "components": [{"type": "BoxCollider", "id": 7}]},
    {"id": 3, "name": "b"}
  ]
})";
    std::string why;
    ASSERT_TRUE(eng::LoadSceneText(scene, text, "gap.scene.json", &why)) << why;
    const std::string saved = eng::SaveSceneText(scene).value_or("");
    EXPECT_NE(saved.find("\"id\": 40"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"id\": 7"), std::string::npos) << saved;
    eng::SceneObject& fresh = scene.CreateObject("c");
    fresh.AddComponent<eng::Tilemap>();
    const std::string withNew = eng::SaveSceneText(scene).value_or("");
    EXPECT_EQ(fresh.FileId(), 41);
    EXPECT_EQ(fresh.GetComponent<eng::Tilemap>()->FileId(), 42);
    // A copy is a new object: it takes ids of its own, the original keeps its.
    eng::SceneObject& copy = scene.Clone(*scene.FindObject("a"));
    const std::string withCopy = eng::SaveSceneText(scene).value_or("");
    EXPECT_EQ(scene.FindObject("a")->FileId(), 40);
    EXPECT_EQ(copy.FileId(), 43);
    // The copy comes after everything else, which stays as it was (but for the comma that
    // closes the object before it).
    const LineDiff d = Diff(withNew, withCopy);
    EXPECT_LE(d.removed.size(), 1u) << Joined(d.removed);
    EXPECT_NE(Joined(d.added).find("\"id\": 44"), std::string::npos) << "its collider:\n" << Joined(d.added);
    // Saving again, with nothing changed, gives the same bytes.
    EXPECT_EQ(eng::SaveSceneText(scene).value_or(""), withCopy);
}

TEST(SceneDiffTest, APaintedTileRewritesTheLineOfItsRowOnly) {
    editor::EditorModel model(editor::SceneFilesFormat(), GameContentHooks());
    std::string why;
    ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/TileLevel.scene.json", &why)) << why;
    EXPECT_FALSE(model.Dirty());
    auto* map = model.GetScene().FindObject("Level")->GetComponent<eng::Tilemap>();
    ASSERT_NE(map, nullptr);
    const size_t tiles = map->TileCount();
    const std::string before = model.Bytes();
    ASSERT_TRUE(model.PaintTile(*map, {5, 5, 0}, *map->GetTile({0, 0, 0})));
    LineDiff d = Diff(before, model.Bytes());
    ASSERT_EQ(d.removed.size(), 1u) << Joined(d.removed);
    ASSERT_EQ(d.added.size(), 1u) << Joined(d.added);
    EXPECT_NE(d.removed[0].find("\"y 5 z 0: "), std::string::npos) << d.removed[0];
    EXPECT_NE(d.added[0].find("\"y 5 z 0: "), std::string::npos) << d.added[0];

    // A row painted whole reads as one run; the file loads back to the same cells.
    for (int x = 0; x <= 13; ++x) ASSERT_TRUE(model.PaintTile(*map, {x, 6, 0}, *map->GetTile({0, 0, 0})) || x == 0 || x == 13);
    EXPECT_NE(model.Bytes().find("\"y 6 z 0: 0..13 wall ground\""), std::string::npos);
    eng::Engine other;
    SetUpDuelContent();
    ASSERT_TRUE(eng::LoadSceneText(other.GetScene(), model.Bytes(), "TileLevel.scene.json", &why)) << why;
    auto* copy = other.GetScene().FindObject("Level")->GetComponent<eng::Tilemap>();
    EXPECT_EQ(copy->TileCount(), tiles + 1 + 12);
    EXPECT_EQ(copy->TileLines(), map->TileLines());
}

TEST(SceneDiffTest, MalformedTileRowsAreRefusedAndChangeNothing) {
    eng::Engine engine;
    eng::Tilemap& map = engine.GetScene().CreateObject("m").AddComponent<eng::Tilemap>();
    ASSERT_TRUE(map.SetTileLines({"y 0 z 0: -2..1 wall; 4 floor", "y -1 z 2: 7 wall"}));
    EXPECT_EQ(map.TileCount(), 6u);
    EXPECT_EQ(map.GetTile({-2, 0, 0})->name, "wall");
    EXPECT_EQ(map.GetTile({7, -1, 2})->name, "wall");
    const std::vector<std::string> good = map.TileLines();
    EXPECT_EQ(good, (std::vector<std::string>{"y 0 z 0: -2..1 wall; 4 floor", "y -1 z 2: 7 wall"}));
    for (const char* bad : {"0 0 0 wall", "y 0 z 0 3 wall", "y 0 z 0: 3", "y 0 z 0: 3..1 wall", "y 0 z 0: 1..x wall",
                            "y 0 z 0: 1 wall ghost", "y 0 z 0: 1 wall; ", "x 0 z 0: 1 wall", "y 0 z 0: 0..2000000000 wall"}) {
        EXPECT_FALSE(map.SetTileLines({bad})) << bad;
        EXPECT_EQ(map.TileLines(), good) << bad;
    }
}
