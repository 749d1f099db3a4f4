// Tile painting in the editor, then the tile-map collider generator's command button: the boxes
// and their names follow what was painted, and each step undoes.
#include <gtest/gtest.h>

#include <algorithm>

#include "Scripts/Tool/TilemapBoxColider.h"
#include "app/DuelContent.h"
#include "editor/EditorModel.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Tilemap.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneFile.h"

namespace {

// A tile map in the x-z plane seen from above, and the generator beside it.
std::string LevelText() {
    eng::Engine engine;
    SetUpDuelContent();
    eng::Scene& s = engine.GetScene();
    eng::SceneObject& cam = s.CreateObject(eng::Camera::kMainName);
    cam.AddComponent<eng::Camera>();
    cam.GetTransform().SetPosition({2, 10, 1});
    cam.GetTransform().SetEulerAngles({90, 0, 0});
    eng::Tilemap& map = s.CreateObject("Level").AddComponent<eng::Tilemap>();
    map.orientation = eng::Tilemap::Orientation::XZ;
    map.cellSize = {1, 1, 1};
    auto& gen = s.CreateObject("Colliders").AddComponent<TilemapBoxCollider>();
    gen.SetTilemap(&map);
    gen.SetColliderDepthWorld(0.5f);
    return eng::SaveSceneText(s).value_or("");
}

struct Box {
    std::string name;
    eng::Vec3 size;
};

std::vector<Box> Boxes(eng::SceneObject& generator) {
    std::vector<Box> out;
    eng::Transform& t = generator.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        eng::SceneObject& child = t.Child(i)->Owner();
        auto* box = child.GetComponent<eng::BoxCollider>();
        out.push_back({child.Name(), box ? box->size : eng::Vec3{}});
    }
    return out;
}

}  // namespace

TEST(TilePaintingTest, PaintingThenGeneratingGivesTheMergedBoxesAndNames) {
    editor::EditorModel model(editor::SceneFilesFormat());
    const std::string level = LevelText();
    ASSERT_TRUE(model.OpenBytes(level, "TileLevel.scene.json"));
    eng::Scene& scene = model.GetScene();
    auto* map = scene.FindObject("Level")->GetComponent<eng::Tilemap>();
    auto* gen = scene.FindObject("Colliders")->GetComponent<TilemapBoxCollider>();
    ASSERT_TRUE(map && gen);
    ASSERT_EQ(gen->GetTilemap(), map);
    eng::LogCapture log;

    // A T standing on its foot, painted cell by cell as one stroke.
    const eng::Tile wall{"wall", nullptr};
    model.BeginGesture();
    for (eng::Vec3i cell : {eng::Vec3i{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}) EXPECT_TRUE(model.PaintTile(*map, cell, wall));
    EXPECT_FALSE(model.PaintTile(*map, {1, 1, 0}, wall)) << "painting the same tile again changes nothing";
    model.EndGesture();
    EXPECT_EQ(map->TileCount(), 4u);

    ASSERT_EQ(model.Commands(*gen), (std::vector<std::string>{"GenerateBoxColliders", "ClearColider"}));
    ASSERT_TRUE(model.RunCommand(*gen, "GenerateBoxColliders"));
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "[TilemapBoxCollider] Generated 3 BoxCollider"));
    std::vector<Box> boxes = Boxes(gen->Owner());
    ASSERT_EQ(boxes.size(), 3u);
    const Box want[] = {{"Box_1x2_(1,0)", {1, 0.5f, 2}}, {"Box_1x1_(0,1)", {1, 0.5f, 1}}, {"Box_1x1_(2,1)", {1, 0.5f, 1}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i].name, want[i].name);
        EXPECT_EQ(boxes[i].size, want[i].size) << want[i].name;
    }
    const std::string threeBoxes = model.Bytes();

    // Fill the corners below: the block is whole, and one box covers it.
    for (eng::Vec3i cell : {eng::Vec3i{0, 0, 0}, {2, 0, 0}}) ASSERT_TRUE(model.PaintTile(*map, cell, wall));
    ASSERT_TRUE(model.RunCommand(*gen, "GenerateBoxColliders"));
    boxes = Boxes(gen->Owner());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].name, "Box_3x2_(0,0)");
    EXPECT_EQ(boxes[0].size, (eng::Vec3{3, 0.5f, 2}));

    // Erasing then clearing; each step undoes back to the boxes before it.
    ASSERT_TRUE(model.EraseTile(*map, {0, 0, 0}));
    ASSERT_TRUE(model.RunCommand(*gen, "ClearColider"));
    EXPECT_EQ(gen->Owner().GetTransform().ChildCount(), 0u);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), threeBoxes);
    EXPECT_EQ(Boxes(*model.GetScene().FindObject("Colliders")).size(), 3u);
}

// The cell under the pointer: the view's ray meets the tile map's plane in that cell.
TEST(TilePaintingTest, TheCellUnderAViewPixel) {
    editor::EditorModel model(editor::SceneFilesFormat());
    ASSERT_TRUE(model.OpenBytes(LevelText(), "TileLevel.scene.json"));
    eng::Camera::SetScreenSize({800, 600});
    auto* map = model.GetScene().FindObject("Level")->GetComponent<eng::Tilemap>();
    for (eng::Vec3i cell : {eng::Vec3i{0, 0, 0}, {3, 2, 0}, {-2, -1, 0}}) {
        const eng::Vec3 centre = map->GetCellCenterWorld(cell);
        const eng::Vec3 px = model.View().ToPixel(centre);
        const auto got = model.CellUnder(*map, {px.x, px.y});
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->x, cell.x);
        EXPECT_EQ(got->y, cell.y);
        EXPECT_EQ(got->z, 0);
    }
}

// The shipped tile level: it opens clean, its colliders are what the generator makes of its
// tiles, and painting the door in its top wall shut merges that wall into one box.
TEST(TilePaintingTest, TheShippedTileLevelRegeneratesItsOwnColliders) {
    editor::EditorModel::Hooks hooks;
    hooks.engineMade = [](eng::Engine&) {
        eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
        SetUpDuelContent();
    };
    editor::EditorModel model(editor::SceneFilesFormat(), hooks);
    std::string why;
    ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/TileLevel.scene.json", &why)) << why;
    EXPECT_FALSE(model.Dirty()) << "the file is what a save writes";
    eng::SceneObject* colliders = model.GetScene().FindObject("Colliders");
    ASSERT_NE(colliders, nullptr);
    auto* gen = colliders->GetComponent<TilemapBoxCollider>();
    ASSERT_NE(gen, nullptr);
    ASSERT_NE(gen->GetTilemap(), nullptr) << "the generator's tile map is a scene setting";
    const size_t shipped = colliders->GetTransform().ChildCount();
    ASSERT_GT(shipped, 0u);

    ASSERT_TRUE(model.RunCommand(*gen, "GenerateBoxColliders"));
    EXPECT_FALSE(model.Dirty()) << "generating again gives the same children";
    EXPECT_FALSE(model.CanUndo());

    eng::Tilemap& map = *gen->GetTilemap();
    const eng::Tile* wall = map.GetTile({0, 8, 0});
    ASSERT_NE(wall, nullptr);
    const eng::Tile brush = *wall;
    eng::Vec3i door{-1, 8, 0};
    for (int x = 1; x < 14; ++x)
        if (!map.HasTile({x, 8, 0})) {
            door.x = x;
            ASSERT_TRUE(model.PaintTile(map, door, brush));
        }
    ASSERT_GE(door.x, 0) << "the level has a door in its top wall";
    ASSERT_TRUE(model.RunCommand(*gen, "GenerateBoxColliders"));
    std::vector<Box> boxes = Boxes(*model.GetScene().FindObject("Colliders"));
    EXPECT_LT(boxes.size(), shipped);
    // The side walls take the top corners (they grow upwards first), so the top wall between
    // them is one box from x = 1.
    const bool merged = std::any_of(boxes.begin(), boxes.end(), [](const Box& b) { return b.name == "Box_12x1_(1,8)"; });
    EXPECT_TRUE(merged) << "the top wall is one box";
}
