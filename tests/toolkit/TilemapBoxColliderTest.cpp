// The tile-map collider generator on a real scene: the greedy merge, names, box placement and
// size, what is removed, what is logged, and the commands offered through the type registry.
#include "Scripts/Tool/TilemapBoxColider.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Tilemap.h"

using eng::Vec3;
using eng::Vec3i;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// A box read back from a child's name.
struct NamedBox {
    int width = 0, height = 0, x = 0, y = 0;
};

// Accepts only a name that ends right after the second coordinate. The closing parenthesis is read
// with %c because sscanf counts conversions but not literal text, so n == 5 proves it was there.
// The check on the last character rejects names with something else tacked on. "Box_3x2_(-2,5)"
// gives width 3, height 2, x -2, y 5.
bool ParseName(const std::string& name, NamedBox& box) {
    char tail = 0;
    const int n = std::sscanf(name.c_str(), "Box_%dx%d_(%d,%d%c", &box.width, &box.height, &box.x, &box.y, &tail);
    return n == 5 && tail == ')' && name.back() == ')';
}

// Compares each component on its own within 1e-4, so a failure names the axis that is off. The
// checks are non-fatal and the caller carries on.
void ExpectVec(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what << ".y";
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what << ".z";
}

// Records the order in which objects are destroyed.
class DestroyRecorder : public eng::Behaviour<DestroyRecorder> {
public:
    // Not owned: the vector must outlive the recorder or the recorder's destruction. While it is
    // null, destruction goes unrecorded.
    std::vector<std::string>* order = nullptr;
    void OnDestroyed() override {
        if (order) order->push_back(Owner().Name());
    }
};

// Shared scene for the tests: the map sits on one root object and the generator on another, so the
// map's object can be destroyed while the generator and its children live on. The members are
// references initialised in declaration order, each from an earlier one, so the runner must stay
// first.
struct TilemapBoxes : ::testing::Test {
    eng::HeadlessRunner runner;
    eng::Scene& scene = runner.GetScene();
    eng::SceneObject& grid = scene.CreateObject("grid");
    eng::Tilemap& map = grid.AddComponent<eng::Tilemap>();
    eng::SceneObject& holder = scene.CreateObject("colliders");
    TilemapBoxCollider& tool = holder.AddComponent<TilemapBoxCollider>();

    // The cell is deliberately not square: with 2 along x and 3 along z, swapped axes change every
    // expected size and position. Tests that need another plane, cell size or depth overwrite
    // these values before they generate.
    void SetUp() override {
        map.orientation = eng::Tilemap::Orientation::XZ;
        map.cellSize = {2, 3, 1};  // cellW 2 along world x, cellD 3 along world z
        tool.SetTilemap(&map);
        tool.SetColliderDepthWorld(0.5f);
        runner.Step();
    }

    // Adds to the tiles already in the map, so a test that wants a fresh shape has to clear the
    // map first.
    void Fill(const Cells& cells, int layer = 0) {
        for (auto [x, y] : cells) map.SetTile({x, y, layer}, "ground");
    }
    // Takes a snapshot in sibling order, which the tests read as creation order. The pointers go
    // stale at the next generate or clear, since both destroy the children at once.
    std::vector<eng::SceneObject*> Children() const {
        std::vector<eng::SceneObject*> out;
        const eng::Transform& t = holder.GetTransform();
        for (size_t i = 0; i < t.ChildCount(); ++i) out.push_back(&t.Child(i)->Owner());
        return out;
    }
    // Returns copies of the names, which stay usable for comparison after the children themselves
    // are destroyed.
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> out;
        for (eng::SceneObject* o : Children()) out.push_back(o->Name());
        return out;
    }
    // The world rectangle of cells a name stands for must be exactly the child's box.
    void ExpectBoxMatchesName(eng::SceneObject& child) {
        // Holds only for a map in the XZ plane, a generator at the origin without rotation, and no
        // depth offset, as SetUp leaves them. The ASSERT lines leave this helper alone, not the
        // calling test.
        SCOPED_TRACE(child.Name());
        NamedBox n;
        ASSERT_TRUE(ParseName(child.Name(), n));
        ASSERT_EQ(child.ComponentCount(), 2u) << "a transform and one box collider";
        auto* box = child.GetComponent<eng::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const Vec3 cell = map.cellSize;
        // The name counts cells and the collider holds world units: Box_3x2 with cells of 2 by 3
        // and depth 0.5 must be 6 x 0.5 x 6.
        ExpectVec(box->size, {cell.x * n.width, tool.ColliderDepthWorld(), cell.y * n.height}, "size");
        ExpectVec(box->center, {0, 0, 0}, "centre");
        const eng::Bounds b = box->Bounds();
        // The name's coordinates are the lowest cell, whose low corner is the cell index times the
        // cell size. Box_3x2_(-2,5) therefore runs from x -4 to 2 and from z 15 to 21, with half
        // the depth on either side of y = 0.
        ExpectVec(b.Min(), {cell.x * n.x, -tool.ColliderDepthWorld() / 2, cell.y * n.y}, "world min");
        ExpectVec(b.Max(), {cell.x * (n.x + n.width), tool.ColliderDepthWorld() / 2, cell.y * (n.y + n.height)},
                  "world max");
        // With scale 1 and no rotation the collider's own size is its world size; a scaled child
        // could reach the same bounds with a wrong size field.
        ExpectVec(child.GetTransform().LocalScale(), {1, 1, 1}, "scale");
        EXPECT_LT(eng::Quat::Angle(child.GetTransform().LocalRotation(), eng::Quat::Identity()), 1e-3f);
    }
};

}  // namespace

// Checks the greedy merge against hand-worked shapes. A box starts at the first free cell in row
// order, grows right as far as cells are free, then grows up while the whole next row under its
// width is free.
TEST_F(TilemapBoxes, ExampleShapesGiveExactlyTheListedBoxesInOrder) {
    struct Case {
        const char* shape;
        Cells cells;
        std::vector<std::string> boxes;
    };
    // The T on its foot shows why order matters: (1,0) comes first and has no right neighbour, so
    // it grows up into (1,1) and makes a 1x2. That splits the bar, leaving (0,1) and (2,1) as
    // single boxes instead of one run of three.
    const std::vector<Case> cases = {
        {"block 3 x 2 at (-2, 5)", {{-2, 5}, {-1, 5}, {0, 5}, {-2, 6}, {-1, 6}, {0, 6}}, {"Box_3x2_(-2,5)"}},
        {"L", {{0, 0}, {1, 0}, {0, 1}}, {"Box_2x1_(0,0)", "Box_1x1_(0,1)"}},
        {"T on its foot", {{1, 0}, {0, 1}, {1, 1}, {2, 1}}, {"Box_1x2_(1,0)", "Box_1x1_(0,1)", "Box_1x1_(2,1)"}},
        {"upside-down T", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, {"Box_3x1_(0,0)", "Box_1x1_(1,1)"}},
        {"run stopped by a taken cell", {{2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}, {"Box_2x2_(2,0)", "Box_2x1_(0,1)"}},
        {"staircase", {{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}}, {"Box_1x3_(0,0)", "Box_1x2_(1,1)", "Box_1x1_(2,2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // Only the tiles need clearing between cases; the generator removes the previous case's
        // children itself.
        map.ClearAllTiles();
        Fill(c.cells);
        eng::LogCapture log;
        tool.GenerateBoxColliders();
        EXPECT_EQ(ChildNames(), c.boxes);
        for (eng::SceneObject* child : Children()) ExpectBoxMatchesName(*child);
        EXPECT_EQ(log.Count(eng::LogLevel::Info, "[TilemapBoxCollider] Generated " + std::to_string(c.boxes.size()) +
                                                     " BoxCollider"),
                  1);
        // Together with the count above this means the summary is the only line logged, with no
        // warnings or per-box output beside it.
        EXPECT_EQ(log.Entries().size(), 1u);
    }
}

// Checks the rules of the merge on shapes nobody worked out by hand: boxes come in scan order,
// each is as wide and then as tall as it could be when made, none overlap, and together they cover
// exactly the filled cells.
TEST_F(TilemapBoxes, RandomShapesArePartitionedIntoFullNonOverlappingRectangles) {
    // A fixed seed keeps the shapes the same from run to run, so a failing round can be repeated.
    eng::Random::Seed(2024);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        map.ClearAllTiles();
        std::set<std::pair<int, int>> filled;
        // An area of 8 rows by 10 columns that straddles zero, so negative and positive
        // coordinates meet in the same shapes.
        for (int y = -3; y < 5; ++y)
            for (int x = -4; x < 6; ++x)
                if (eng::Random::Range(0, 100) < 60) filled.insert({x, y});
        Fill(Cells(filled.begin(), filled.end()));
        tool.GenerateBoxColliders();

        // Replays the boxes in order: `covered` holds the cells of the boxes made before.
        std::set<std::pair<int, int>> covered;
        // Free means filled and not yet taken by an earlier box. The set must hold earlier boxes
        // only when a box is judged, because a cell that a later box takes was still free at that
        // moment.
        auto isFree = [&](int x, int y) { return filled.count({x, y}) && !covered.count({x, y}); };
        // Lies below the lowest row, -3, so the first box passes the order check.
        std::pair<int, int> previousFirst{-1000, -1000};
        for (const std::string& name : ChildNames()) {
            NamedBox n;
            ASSERT_TRUE(ParseName(name, n)) << name;
            // The row goes first because pairs compare their first member first: a box at (5,0)
            // gives {0,5}, which sorts before {1,-4} for a box at (-4,1).
            const std::pair<int, int> first{n.y, n.x};
            EXPECT_LT(previousFirst, first) << name << ": boxes come row by row, left to right";
            previousFirst = first;
            EXPECT_FALSE(isFree(n.x + n.width, n.y)) << name << ": the run stopped before a free cell";
            // One taken or empty cell in the next row is enough to stop the growth upwards, so the
            // test asks for at least one, not for the whole row to be blocked.
            bool nextRowBlocked = false;
            for (int x = n.x; x < n.x + n.width; ++x) nextRowBlocked |= !isFree(x, n.y + n.height);
            EXPECT_TRUE(nextRowBlocked) << name << ": the row above was free over the whole run";
            for (int y = n.y; y < n.y + n.height; ++y)
                for (int x = n.x; x < n.x + n.width; ++x) {
                    EXPECT_TRUE(filled.count({x, y})) << name << " covers an empty cell";
                    // The insert reports false when the cell is already in the set, which here
                    // means two boxes share it.
                    EXPECT_TRUE(covered.insert({x, y}).second) << name << " overlaps another box";
                }
        }
        EXPECT_EQ(covered, filled) << "every filled cell lies in a box";
    }
}

// The cost follows the tiles, not the span of the map: tiles two thousand million cells apart
// are boxed like neighbours (a grid over the span would need exabytes).
TEST_F(TilemapBoxes, FarApartTilesCostWhatTheyAre) {
    // Given out of order on purpose of the expected list: the boxes come back sorted by row, from
    // -1000000000 up. Only the last two tiles touch, at x 999999998 and 999999999 in the same row,
    // so only they merge.
    Fill({{0, 0}, {1000000, 1000000}, {-1000000000, -1000000000}, {999999998, 1000000000}, {999999999, 1000000000}});
    tool.GenerateBoxColliders();
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Box_1x1_(-1000000000,-1000000000)", "Box_1x1_(0,0)",
                                                      "Box_1x1_(1000000,1000000)", "Box_2x1_(999999998,1000000000)"}));
}

// Runs that end on the range's last cell: the far cell of each box is found without passing
// it (the sanitized build checks the sums).
TEST_F(TilemapBoxes, BoxesReachTheLastCellsOfTheRange) {
    constexpr int L = eng::Tilemap::kCellLimit;
    // A 2x2 block in the top corner of the range and a single tile in the bottom one. Growing the
    // block means asking about neighbours at L + 1, which must neither overflow nor count as
    // filled.
    Fill({{L - 1, L - 1}, {L, L - 1}, {L - 1, L}, {L, L}, {-L, -L}});
    tool.GenerateBoxColliders();
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Box_1x1_(-1000000000,-1000000000)", "Box_2x2_(999999999,999999999)"}));
    // Child 1 is the 2x2 block, since the bottom corner's row comes first. Its centre is the
    // midpoint between the centres of its lowest and highest cells.
    ExpectVec(Children()[1]->GetTransform().Position(),
              (map.GetCellCenterWorld({L - 1, L - 1, 0}) + map.GetCellCenterWorld({L, L, 0})) * 0.5f, "between its corners");
}

TEST_F(TilemapBoxes, SingleTileWithNegativeCoordinates) {
    // A depth other than the fixture's 0.5 shows that the size follows the setting.
    tool.SetColliderDepthWorld(0.75f);
    Fill({{4, -1}});
    eng::LogCapture log;
    tool.GenerateBoxColliders();
    ASSERT_EQ(ChildNames(), std::vector<std::string>{"Box_1x1_(4,-1)"});
    const auto* box = Children()[0]->GetComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    ExpectVec(box->size, {2, 0.75f, 3}, "size (cellW, depth, cellD)");
    ExpectVec(Children()[0]->GetTransform().Position(), map.GetCellCenterWorld({4, -1, 0}), "at the cell's centre");
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "[TilemapBoxCollider] Generated 1 BoxCollider"), 1);

    map.ClearAllTiles();
    Fill({{-12, -30}, {-11, -30}, {-12, -29}, {-11, -29}});
    tool.GenerateBoxColliders();
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"Box_2x2_(-12,-30)"}) << "minus signs, no leading zeros";
}

TEST_F(TilemapBoxes, OnlyLayerZeroIsCovered) {
    Fill({{0, 0}, {1, 0}});
    // The tile at (2,0) on layer 1 would stretch the run on layer 0 to three cells if layers were
    // mixed, and the one at (0,1) on layer -1 would add a box.
    Fill({{-3, -3}, {5, 6}, {2, 0}}, 1);
    Fill({{0, 1}}, -1);
    tool.GenerateBoxColliders();
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"Box_2x1_(0,0)"});

    map.ClearAllTiles();
    // A map with tiles on other layers only is not treated as empty: it still logs a count of 0,
    // whereas a map without any tiles logs nothing.
    Fill({{0, 0}, {3, 3}}, 2);
    eng::LogCapture log;
    tool.GenerateBoxColliders();
    EXPECT_TRUE(ChildNames().empty());
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "[TilemapBoxCollider] Generated 0 BoxCollider"))
        << "cells in use, none on layer 0";
}

TEST_F(TilemapBoxes, AMapInTheXYPlaneGivesFlatBoxes) {
    map.orientation = eng::Tilemap::Orientation::XY;
    // The cell has no extent along z, so the depth of the boxes' cells there comes out as 0. Two
    // cells of width 2 give 4 along x, and the 0.5 along y is the collider depth, not the cell
    // height of 3.
    map.cellSize = {2, 3, 0};
    Fill({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    tool.GenerateBoxColliders();
    ASSERT_EQ(ChildNames(), std::vector<std::string>{"Box_2x2_(0,0)"});
    const auto* box = Children()[0]->GetComponent<eng::BoxCollider>();
    ExpectVec(box->size, {4, 0.5f, 0}, "cellD is measured along world z only");
    // The four cell centres lie at x 1 and 3 and y 1.5 and 4.5, so their middle is (2, 3, 0): the
    // position follows the map's plane even though the size does not.
    ExpectVec(Children()[0]->GetTransform().Position(), {2, 3, 0}, "centre between the cell centres");
}

TEST_F(TilemapBoxes, BothOperationsRemoveEveryChildLastFirstAndAtOnce) {
    std::vector<std::string> order;
    // Adds a child the generator did not make. The active state is set before the recorder is
    // attached, so an inactive object's recorder never wakes. The returned Ref turns false once
    // the object is destroyed.
    auto addHandPlaced = [&](const char* name, bool active) {
        eng::SceneObject& o = scene.CreateObject(name, &holder.GetTransform());
        o.SetActive(active);
        o.AddComponent<DestroyRecorder>().order = &order;
        return eng::Ref<eng::SceneObject>(o);
    };
    const auto first = addHandPlaced("first", true);
    const auto second = addHandPlaced("second", false);
    const auto third = addHandPlaced("third", true);
    scene.CreateObject("grandchild", &first->GetTransform()).AddComponent<DestroyRecorder>().order = &order;
    // Runs a frame so that the active recorders are awake before the generator destroys them.
    runner.Step();

    Fill({{0, 0}});
    tool.GenerateBoxColliders();
    // No frame has run since the call, so the references can only be empty if the removal was
    // immediate and not queued.
    EXPECT_FALSE(first || second || third) << "destroyed before the end of the frame";
    EXPECT_EQ(order, (std::vector<std::string>{"third", "grandchild", "first"}))
        << "last child first; the inactive one never woke, so it reports nothing";
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"Box_1x1_(0,0)"});

    const auto late = addHandPlaced("late", true);
    const eng::Ref<eng::SceneObject> generated(Children()[0]);
    // Removes the hand-placed child and the generated one alike: everything under the generator's
    // object counts as its own.
    tool.ClearColider();
    EXPECT_FALSE(late || generated);
    EXPECT_TRUE(ChildNames().empty());
    // Another frame must not bring anything back or finish work left over from the clear.
    runner.Step();
    EXPECT_TRUE(ChildNames().empty());
}

TEST_F(TilemapBoxes, WithoutATileMapItWarnsAndKeepsTheChildren) {
    Fill({{0, 0}, {1, 0}});
    tool.GenerateBoxColliders();
    const std::vector<std::string> before = ChildNames();
    ASSERT_EQ(before.size(), 1u);

    struct Case {
        const char* what;
        void (*breakIt)(TilemapBoxes&);
    };
    // The order of the cases matters: the second destroys the grid for good, after which the
    // fixture's map reference must not be used. It sets the tile map again first, so that
    // destruction alone is what makes it unusable.
    const Case cases[] = {
        {"never set", [](TilemapBoxes& f) { f.tool.SetTilemap(nullptr); }},
        {"its object destroyed", [](TilemapBoxes& f) {
             f.tool.SetTilemap(&f.map);
             f.scene.DestroyImmediate(f.grid);
         }},
    };
    for (const Case& c : cases) {
        // Done before the log capture starts, so only the generator's own lines are counted.
        c.breakIt(*this);
        eng::LogCapture log;
        tool.GenerateBoxColliders();
        EXPECT_EQ(log.Count(eng::LogLevel::Warning, "Tilemap is null."), 1) << c.what;
        EXPECT_EQ(log.Entries().size(), 1u) << c.what;
        // The map is checked before anything is removed, so a failed run leaves the earlier boxes
        // in place.
        EXPECT_EQ(ChildNames(), before) << c.what;
    }
}

TEST_F(TilemapBoxes, AnEmptyMapClearsWithoutALogLine) {
    Fill({{0, 0}});
    tool.GenerateBoxColliders();
    scene.CreateObject("hand placed", &holder.GetTransform());
    map.ClearAllTiles();
    eng::LogCapture log;
    tool.GenerateBoxColliders();
    EXPECT_TRUE(ChildNames().empty());
    EXPECT_TRUE(log.Entries().empty());

    Fill({{3, 3}});
    // Removing the last tile singly must leave the map as empty as ClearAllTiles does. The same
    // capture is still open, so a line from either run would fail the test.
    map.ClearTile({3, 3, 0});
    tool.GenerateBoxColliders();
    EXPECT_TRUE(ChildNames().empty()) << "emptied cell by cell";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TilemapBoxes, DepthAndOffsetAlongTheGeneratorsUpDirection) {
    Fill({{0, 0}, {1, 0}, {2, 0}});
    // Cells 0 to 2 have their centres at x 1, 3 and 5, so the run's centre is (3, 0, 1.5). It
    // depends on the map alone, wherever the generator stands.
    const Vec3 cellsCentre = (map.GetCellCenterWorld({0, 0, 0}) + map.GetCellCenterWorld({2, 0, 0})) * 0.5f;

    struct Case {
        const char* what;
        Vec3 position, euler;
        float depth, offset;
        Vec3 worldUp;
    };
    // The offset follows the generator's up direction, not world y. In the tilted case up is world
    // z, so -1.5 moves the centre from (3, 0, 1.5) to (3, 0, 0).
    const Case cases[] = {
        {"at the origin, no offset", {0, 0, 0}, {0, 0, 0}, 0.5f, 0, {0, 1, 0}},
        {"zero thickness", {0, 0, 0}, {0, 0, 0}, 0, 0, {0, 1, 0}},
        {"moved generator, raised boxes", {10, 1, -4}, {0, 0, 0}, 1, 2, {0, 1, 0}},
        {"turned about y", {0, 0, 0}, {0, 90, 0}, 1, 2, {0, 1, 0}},
        {"tilted forward: up is world z", {3, 0, 0}, {90, 0, 0}, 1, -1.5f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The generator is placed before it runs, because the children's local positions are
        // worked out against its transform at that time.
        holder.GetTransform().SetPosition(c.position);
        holder.GetTransform().SetEulerAngles(c.euler);
        tool.SetColliderDepthWorld(c.depth);
        tool.SetDepthOffsetWorld(c.offset);
        tool.GenerateBoxColliders();
        ASSERT_EQ(ChildNames(), std::vector<std::string>{"Box_3x1_(0,0)"});
        eng::SceneObject& box = *Children()[0];
        ExpectVec(box.GetComponent<eng::BoxCollider>()->size, {6, c.depth, 3}, "size");
        ExpectVec(box.GetTransform().Position(), cellsCentre + c.worldUp * c.offset, "world centre");
        // For the generator at (10, 1, -4) the world centre (3, 2, 1.5) becomes (-7, 1, 5.5)
        // locally, so moving the generator does not shift the boxes in the world.
        ExpectVec(box.GetTransform().LocalPosition(),
                  holder.GetTransform().InverseTransformPoint(cellsCentre + c.worldUp * c.offset), "local position");
    }
}

TEST_F(TilemapBoxes, RunningTwiceGivesTheSameChildren) {
    Fill({{0, 0}, {1, 0}, {0, 1}, {5, 2}, {6, 2}, {5, 3}, {6, 3}});
    tool.GenerateBoxColliders();
    const std::vector<std::string> names = ChildNames();
    std::vector<Vec3> positions;
    // These references let the end of the test tell rebuilt children from reused ones: names and
    // positions alone would look the same.
    std::vector<eng::Ref<eng::SceneObject>> firstRun;
    for (eng::SceneObject* o : Children()) {
        positions.push_back(o->GetTransform().LocalPosition());
        firstRun.emplace_back(o);
    }
    tool.GenerateBoxColliders();
    EXPECT_EQ(ChildNames(), names);
    ASSERT_EQ(Children().size(), positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // Compared exactly, without a tolerance: the same input must give the same values, with no
        // drift from run to run.
        EXPECT_EQ(Children()[i]->GetTransform().LocalPosition(), positions[i]) << names[i];
        EXPECT_FALSE(firstRun[i]) << "the first run's " << names[i] << " is gone";
    }
}

TEST_F(TilemapBoxes, CommandsAreOfferedOnceThroughTheTypeRegistry) {
    // More components and explicit calls must not add the commands again.
    holder.AddComponent<TilemapBoxCollider>();
    TilemapBoxCollider::RegisterCommands();
    TilemapBoxCollider::RegisterCommands();

    const eng::TypeInfo* type = eng::TypeRegistry::FindName("TilemapBoxCollider");
    ASSERT_NE(type, nullptr);
    // Lookup by name and lookup by type must lead to the same entry, so no second registration has
    // made its own.
    EXPECT_EQ(type, eng::TypeRegistry::Find<TilemapBoxCollider>());
    std::vector<std::string> names;
    for (const eng::MethodInfo* m : type->AllMethods()) names.push_back(m->name);
    // The list is compared whole, so a duplicate left by the repeated registrations would fail, as
    // would a changed order.
    EXPECT_EQ(names, (std::vector<std::string>{"GenerateBoxColliders", "ClearColider"}));

    Fill({{0, 0}, {0, 1}});
    // Calls the command the way a registry user does, with an untyped instance and an empty
    // argument list. Two tiles above each other merge into a 1x2.
    type->FindMethod("GenerateBoxColliders")->invoke(&tool, {});
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"Box_1x2_(0,0)"});
    type->FindMethod("ClearColider")->invoke(&tool, {});
    EXPECT_TRUE(ChildNames().empty());
    // The command takes no arguments; a surplus one is refused with an exception instead of being
    // ignored.
    EXPECT_THROW(type->FindMethod("ClearColider")->invoke(&tool, {1}), std::invalid_argument);
}
