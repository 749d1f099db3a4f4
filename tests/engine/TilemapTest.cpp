// The tile map as data: tiles at cells, the bounds of the cells in use, cell corners and
// centres in world space for both layouts, and the tile-map renderer's settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"

using namespace eng;

namespace {

void ExpectVec(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what << ".y";
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what << ".z";
}

struct TilemapFixture : ::testing::Test {
    HeadlessRunner runner;
    SceneObject& grid = runner.GetScene().CreateObject("grid");
    Tilemap& map = grid.AddComponent<Tilemap>();
};

}  // namespace

TEST_F(TilemapFixture, TilesAtCells) {
    EXPECT_FALSE(map.HasTile({0, 0, 0}));
    EXPECT_EQ(map.GetTile({0, 0, 0}), nullptr);

    auto grass = Sprite::Create({});
    map.SetTile({-3, 2, 0}, "grass", grass);
    map.SetTile({4, -1, 1}, "stone");
    EXPECT_TRUE(map.HasTile({-3, 2, 0}));
    EXPECT_FALSE(map.HasTile({-3, 2, 1})) << "layers are separate cells";
    ASSERT_NE(map.GetTile({-3, 2, 0}), nullptr);
    EXPECT_EQ(map.GetTile({-3, 2, 0})->name, "grass");
    EXPECT_EQ(map.GetTile({-3, 2, 0})->sprite, grass);
    EXPECT_EQ(map.GetTile({4, -1, 1})->sprite, nullptr);

    map.SetTile({-3, 2, 0}, "sand");
    EXPECT_EQ(map.GetTile({-3, 2, 0})->name, "sand") << "a tile replaces what was there";
    EXPECT_EQ(map.TileCount(), 2u);
    map.SetTile({-3, 2, 0}, "");
    EXPECT_FALSE(map.HasTile({-3, 2, 0})) << "an empty name clears the cell";

    std::vector<std::string> order;
    map.SetTile({1, -1, 1}, "a");
    map.SetTile({0, 5, 0}, "b");
    map.ForEachTile([&](Vec3i c, const Tile& t) {
        order.push_back(t.name + "@" + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z));
    });
    EXPECT_EQ(order, (std::vector<std::string>{"b@0,5,0", "a@1,-1,1", "stone@4,-1,1"})) << "by z, then y, then x";
}

TEST_F(TilemapFixture, CellBoundsCoverExactlyTheCellsInUse) {
    struct Case {
        const char* name;
        std::vector<Vec3i> cells;
        std::vector<Vec3i> cleared;
        Vec3i position, size;
    };
    const Case cases[] = {
        {"empty", {}, {}, {0, 0, 0}, {0, 0, 0}},
        {"one tile", {{4, -1, 0}}, {}, {4, -1, 0}, {1, 1, 1}},
        {"block with negative corner", {{-2, 5, 0}, {0, 5, 0}, {-2, 6, 0}, {0, 6, 0}}, {}, {-2, 5, 0}, {3, 2, 1}},
        {"two layers", {{0, 0, 0}, {1, 0, 2}}, {}, {0, 0, 0}, {2, 1, 3}},
        {"shrinks when an edge tile goes", {{0, 0, 0}, {5, 0, 0}, {2, 3, 0}}, {{5, 0, 0}}, {0, 0, 0}, {3, 4, 1}},
        {"all cleared", {{1, 1, 0}}, {{1, 1, 0}}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map.ClearAllTiles();
        for (Vec3i cell : c.cells) map.SetTile(cell, "t");
        for (Vec3i cell : c.cleared) map.ClearTile(cell);
        BoundsInt b = map.CellBounds();
        EXPECT_EQ(b.position, c.position);
        EXPECT_EQ(b.size, c.size);
    }
    // Growing again after a clear starts from the true bounds, not the stale ones.
    map.ClearAllTiles();
    map.SetTile({0, 0, 0}, "t");
    map.SetTile({9, 9, 0}, "t");
    map.ClearTile({9, 9, 0});
    map.SetTile({-1, 0, 0}, "t");
    EXPECT_EQ(map.CellBounds().position, (Vec3i{-1, 0, 0}));
    EXPECT_EQ(map.CellBounds().size, (Vec3i{2, 1, 1}));
}

// Cells reach ±1,000,000,000 on every axis and no further: the far corners of the widest box
// and the cell past each of them are sums that stay inside int (the sanitized build checks),
// and a cell beyond the range is refused by a call, by a scene's tile lines, and by the point
// under a pointer far away.
TEST_F(TilemapFixture, CellsAreKeptWithinTheRange) {
    constexpr int L = Tilemap::kCellLimit;
    EXPECT_TRUE(map.SetTile({L, L, L}, "far"));
    EXPECT_TRUE(map.SetTile({-L, -L, -L}, "near"));
    EXPECT_EQ(map.CellBounds().position, (Vec3i{-L, -L, -L}));
    EXPECT_EQ(map.CellBounds().size, (Vec3i{2 * L + 1, 2 * L + 1, 2 * L + 1}));
    map.ClearTile({-L, -L, -L});
    EXPECT_EQ(map.CellBounds().size, (Vec3i{1, 1, 1})) << "recomputed from the one tile left";
    EXPECT_GT(map.WorldBounds().Max().x, 9.9e8f);

    for (Vec3i beyond : {Vec3i{L + 1, 0, 0}, Vec3i{0, -L - 1, 0}, Vec3i{0, 0, 2147483647}, Vec3i{-2147483647 - 1, 0, 0}}) {
        EXPECT_FALSE(map.SetTile(beyond, "t"));
        EXPECT_FALSE(map.HasTile(beyond));
    }
    EXPECT_EQ(map.TileCount(), 1u);

    const std::vector<std::string> lines = map.TileLines();
    for (const char* line : {"y 0 z 0: 2147483647 t", "y 1000000001 z 0: 0 t", "y 0 z -1000000001: 0 t",
                             "y 0 z 0: 999999999..1000000001 t", "y 0 z 0: 99999999999 t"}) {
        EXPECT_FALSE(map.SetTileLines({"y 0 z 0: 0 t", line})) << line;
        EXPECT_EQ(map.TileLines(), lines) << "nothing changed";
    }
    EXPECT_TRUE(map.SetTileLines({"y -1000000000 z 0: 999999999..1000000000 t"}));
    EXPECT_EQ(map.TileLines(), std::vector<std::string>{"y -1000000000 z 0: 999999999..1000000000 t"});

    // A point beyond the range (or a cell so small the point is infinitely many cells away)
    // gives the cell just past it, which nothing can be painted on.
    map.cellSize = {1, 1, 1};
    EXPECT_EQ(map.WorldToCell({3e9f, -3e9f, 0}), (Vec3i{L + 1, -L - 1, 0}));
    map.cellSize = {1e-30f, 1, 1};
    EXPECT_EQ(map.WorldToCell({5, 0, 0}).x, L + 1);
    EXPECT_EQ(map.WorldToCell({std::nanf(""), 0, 0}).x, 0);
    EXPECT_FALSE(map.SetTile(map.WorldToCell({5, 0, 0}), "t"));
}

// The scene file's lines: "y Y z Z:" then runs "X[..LAST] NAME [SPRITE]" parted by ';', the
// words parted by any white space, numbers read up to the first other character.
TEST_F(TilemapFixture, TileLinesAreReadWordByWord) {
    const struct {
        const char* line;
        const char* read;  // the map's line for it, or null when the line is refused
    } cases[] = {
        {"y 2 z -1: 0 a; 3..5 b", "y 2 z -1: 0 a; 3..5 b"},
        {" y\t2  z -1 :0 a ;3..5\tb ", "y 2 z -1: 0 a; 3..5 b"},
        {"y +2 z -1: 0 a", "y 2 z -1: 0 a"},
        {"y 2z -1: 0 a", "y 2 z -1: 0 a"},  // the number ends at the letter
        {"y2 z -1: 0 a", nullptr},
        {"y 2 x -1: 0 a", nullptr},
        {"y +-2 z -1: 0 a", nullptr},
        {"y 2 z -1 0 a", nullptr},     // no colon
        {"y 2 z -1:", nullptr},        // no run
        {"y 2 z -1: 0 a;", nullptr},   // an empty run
        {"y 2 z -1: 0", nullptr},      // a run without a name
        {"y 2 z -1: 5..3 a", nullptr}, // a run backwards
        {"y 2 z -1: 0 a nosuchsprite", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(map.SetTileLines({"y 9 z 9: 9 before"}));
        EXPECT_EQ(map.SetTileLines({c.line}), c.read != nullptr);
        EXPECT_EQ(map.TileLines(), std::vector<std::string>{c.read ? c.read : "y 9 z 9: 9 before"});
    }
}

TEST_F(TilemapFixture, CornersAndCentresInBothLayoutsThroughTheTransform) {
    struct Case {
        const char* name;
        Tilemap::Orientation orientation;
        Vec3 position, euler;
        Vec3i cell;
        Vec3 corner, centre;
    };
    using O = Tilemap::Orientation;
    const Case cases[] = {
        {"x-y at the origin", O::XY, {}, {}, {0, 0, 0}, {0, 0, 0}, {1, 0.75f, 0}},
        {"x-y negative cell, moved", O::XY, {10, 0, 0}, {}, {-2, 3, 0}, {6, 4.5f, 0}, {7, 5.25f, 0}},
        {"x-z negative cell, moved", O::XZ, {10, 0, 0}, {}, {-2, 3, 0}, {6, 0, 4.5f}, {7, 0, 5.25f}},
        {"x-z higher layer rises along y", O::XZ, {}, {}, {1, -1, 2}, {2, 1, -1.5f}, {3, 1, -0.75f}},
        {"x-y laid flat by a quarter turn about x", O::XY, {}, {90, 0, 0}, {1, 2, 0}, {2, 0, 3}, {3, 0, 3.75f}},
    };
    map.cellSize = {2, 1.5f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map.orientation = c.orientation;
        grid.GetTransform().SetPosition(c.position);
        grid.GetTransform().SetEulerAngles(c.euler);
        ExpectVec(map.CellToWorld(c.cell), c.corner, "corner");
        ExpectVec(map.GetCellCenterWorld(c.cell), c.centre, "centre");
        EXPECT_EQ(map.WorldToCell(c.centre), c.cell) << "the centre lies in its own cell";
        EXPECT_EQ(map.WorldToCell(c.corner), c.cell) << "the origin corner belongs to the cell";
    }
}

TEST_F(TilemapFixture, CellStepsMeasuredFromCornersDependOnTheLayout) {
    // What a level tool measures: one cell step along cell x in world x, and along cell y in world z.
    map.cellSize = {2, 1.5f, 0};
    for (auto [orientation, wantDepth] : {std::pair{Tilemap::Orientation::XZ, 1.5f}, std::pair{Tilemap::Orientation::XY, 0.0f}}) {
        map.orientation = orientation;
        Vec3 p0 = map.CellToWorld({0, 0, 0}), px = map.CellToWorld({1, 0, 0}), py = map.CellToWorld({0, 1, 0});
        EXPECT_FLOAT_EQ(std::abs(px.x - p0.x), 2);
        EXPECT_FLOAT_EQ(std::abs(py.z - p0.z), wantDepth);
    }
}

TEST_F(TilemapFixture, WorldBoundsOfTheCellsInUse) {
    map.cellSize = {1, 1, 0};
    map.orientation = Tilemap::Orientation::XZ;
    grid.GetTransform().SetPosition({0, -1, 0});
    Bounds empty = map.WorldBounds();
    ExpectVec(empty.center, {0, -1, 0}, "empty centre");
    ExpectVec(empty.extents, {}, "empty extents");

    map.SetTile({-2, 0, 0}, "t");
    map.SetTile({1, 3, 0}, "t");
    Bounds b = map.WorldBounds();
    ExpectVec(b.Min(), {-2, -1, 0}, "min");
    ExpectVec(b.Max(), {2, -1, 4}, "max");
}

TEST_F(TilemapFixture, RendererSettingsAndVisibility) {
    SortingLayers::Add("Tilemap");
    auto& r = grid.AddComponent<TilemapRenderer>();
    EXPECT_TRUE(r.IsRenderer());
    EXPECT_EQ(r.GetTilemap(), &map);
    EXPECT_FALSE(r.Visible()) << "nothing to draw yet";
    map.SetTile({0, 0, 0}, "t");
    EXPECT_TRUE(r.Visible());
    ExpectVec(r.Bounds().extents, map.WorldBounds().extents, "the map's own box");

    EXPECT_TRUE(r.SetSortingLayerByName("Tilemap"));
    EXPECT_EQ(r.SortingLayerIndex(), 1);
    r.receiveShadows = true;
    r.shadowCastingMode = ShadowCasting::TwoSided;
    r.material = Material::Create("Shadow");
    auto* copy = runner.GetScene().Clone(grid).GetComponent<TilemapRenderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sortingLayerName, "Tilemap");
    EXPECT_EQ(copy->shadowCastingMode, ShadowCasting::TwoSided);
    EXPECT_TRUE(copy->receiveShadows);
    EXPECT_EQ(copy->material, r.material);
    EXPECT_TRUE(copy->GetTilemap()->HasTile({0, 0, 0})) << "the copy draws its own copied map";
    EXPECT_NE(copy->GetTilemap(), &map);

    r.SetEnabled(false);
    EXPECT_FALSE(r.Visible());
}
