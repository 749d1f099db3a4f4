// The texture atlas without a GPU: where the shelf packer puts rectangles, the pixels a page
// holds and how pages are composed, and the description of an atlas packed at build time (its checks, and how it notices
// that the pictures it was made from changed). The build's own packed atlas is checked against
// the build's pictures, in a copy of them that the test then changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/draw/AtlasComposer.h"
#include "engine/draw/AtlasImages.h"
#include "engine/draw/PackedAtlas.h"
#include "engine/draw/ShelfPacker.h"
#include "engine/draw/TextureRegion.h"
#include "engine/files/ContentHash.h"
#include "engine/files/FileBytes.h"
#include "engine/render/FontAtlas.h"
#include "engine/resources/Resources.h"

#ifdef DUEL_HAS_WINDOW
#include "engine/images/ImageFile.h"
#include "engine/platform/TextureCache.h"
#endif

using namespace eng;
namespace fs = std::filesystem;

namespace {

struct Placement {
    int width, height;
    int page, x, y;  // page -1: refused
};

void ExpectPlacements(ShelfPacker& packer, const std::vector<Placement>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
        const Placement& c = cases[i];
        SCOPED_TRACE("rectangle " + std::to_string(i) + ": " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto spot = packer.Place(c.width, c.height);
        if (c.page < 0) {
            EXPECT_FALSE(spot.has_value());
            continue;
        }
        ASSERT_TRUE(spot.has_value());
        EXPECT_EQ(spot->page, c.page);
        EXPECT_EQ(spot->x, c.x);
        EXPECT_EQ(spot->y, c.y);
    }
}

// A small atlas description that the packer agrees with: two images on one shelf of a page of 64.
PackedAtlas SmallAtlas() {
    PackedAtlas a;
    a.pageSize = 64;
    a.padding = 1;
    a.pages = {{"small-0.rgba", 12}};
    a.sources = {DescribeSource("Sprites/a.png", std::vector<uint8_t>{1, 2, 3}),
                 DescribeSource("Sprites/b.png", std::vector<uint8_t>{4, 5})};
    a.images = {{"#dot", 0, 0, 0, 10, 10}, {"Sprites/a", 0, 12, 0, 20, 8, 5, {{0, 10, 1, 8}, {10, 20, 0, 3}}}};
    return a;
}

}  // namespace

TEST(ShelfPackerTest, PlacesOnShelvesThenNewShelvesThenNewPages) {
    ShelfPacker packer(100);
    ExpectPlacements(packer, {
                                 {40, 30, 0, 0, 0},    // opens the first shelf (30 tall)
                                 {50, 20, 0, 40, 0},   // fits beside it
                                 {20, 30, 0, 0, 30},   // too wide for what is left of it: a shelf above
                             });
}

TEST(ShelfPackerTest, TakesTheLowestShelfThatFitsAndOpensPagesWhenFull) {
    ShelfPacker packer(100);
    ExpectPlacements(packer, {
                                 {50, 50, 0, 0, 0},    // shelf A: 50 tall at y 0
                                 {60, 20, 0, 0, 50},   // too wide for what is left of A: shelf B, 20 tall
                                 {30, 15, 0, 60, 50},  // fits on both; B is the snugger
                                 {10, 40, 0, 50, 0},   // only A is tall enough
                                 {90, 40, 1, 0, 0},    // no shelf has room and 40 more rows do not fit
                                 {0, 10, -1, 0, 0},    // nothing to place
                                 {101, 5, -1, 0, 0},   // wider than a page
                             });
    EXPECT_EQ(packer.PageCount(), 2);
    EXPECT_EQ(packer.RowsUsed(0), 70);
    EXPECT_EQ(packer.RowsUsed(1), 40);
}

// A page taken over with only its rows in use keeps filling its shelves but opens none above them.
TEST(ShelfPackerTest, APageLimitedToItsRowsOpensNoShelfAboveThem) {
    ShelfPacker packer(100);
    ASSERT_TRUE(packer.Place(40, 30).has_value());
    packer.LimitRows(0, packer.RowsUsed(0));
    ExpectPlacements(packer, {
                                 {50, 20, 0, 40, 0},  // beside the first rectangle, on its shelf
                                 {20, 10, 1, 0, 0},   // no room on the shelf, none above it: page 2
                             });
}

TEST(AtlasImagesTest, PagePixelsArePaddedFromTheEdgePremultipliedAndBottomRowFirst) {
    PixelImage img;
    img.width = 2;
    img.height = 2;
    // Top row: opaque red, half-transparent white; bottom row: transparent, opaque blue.
    img.rgba = {255, 0, 0, 255, 255, 255, 255, 128, 9, 9, 9, 0, 0, 0, 255, 255};
    const std::vector<uint8_t> px = PagePixels(img, 1);
    ASSERT_EQ(px.size(), 4u * 4u * 4u);
    auto at = [&](int x, int y) { return std::vector<uint8_t>(px.begin() + (y * 4 + x) * 4, px.begin() + (y * 4 + x) * 4 + 4); };
    const std::vector<uint8_t> clear{0, 0, 0, 0}, blue{0, 0, 255, 255}, red{255, 0, 0, 255}, white{128, 128, 128, 128};
    EXPECT_EQ(at(1, 1), clear);  // the picture's bottom-left comes first, premultiplied to nothing
    EXPECT_EQ(at(2, 1), blue);
    EXPECT_EQ(at(1, 2), red);
    EXPECT_EQ(at(2, 2), white);
    EXPECT_EQ(at(0, 0), clear);  // the corner of the padding repeats the nearest pixel
    EXPECT_EQ(at(3, 0), blue);
    EXPECT_EQ(at(3, 3), white);
    EXPECT_EQ(at(0, 3), red);
}

// The rows of a picture that hide what lies under it, counted from its bottom row (the last
// one read from a file), and what is left of them in a part of the picture.
TEST(AtlasImagesTest, OpaqueRowsCountFromTheBottomUpToTheFirstSeeThroughPixel) {
    struct Case {
        const char* name;
        std::vector<uint8_t> alpha;  // 3 x 3, top row first
        int rows;
    };
    const Case cases[] = {
        {"opaque throughout", {255, 255, 255, 255, 255, 255, 255, 255, 255}, 3},
        {"grass on top", {0, 255, 0, 255, 255, 255, 255, 255, 255}, 2},
        {"one pixel short of opaque in the bottom row", {255, 255, 255, 255, 255, 255, 255, 254, 255}, 0},
        {"a hole in the middle row", {255, 255, 255, 255, 0, 255, 255, 255, 255}, 1},
        {"see-through", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage img;
        img.width = img.height = 3;
        for (uint8_t a : c.alpha) img.rgba.insert(img.rgba.end(), {10, 20, 30, a});
        EXPECT_EQ(OpaqueRows(img), c.rows);
    }
    TextureRegion region;
    region.width = 10;
    region.height = 100;
    region.opaqueRows = 60;
    EXPECT_EQ(region.Sub(0, 0, 0.5f, 1).opaqueRows, 60) << "a left half keeps every opaque row";
    EXPECT_EQ(region.Sub(0, 0.5f, 1, 1).opaqueRows, 10) << "the top half keeps those above its middle";
    EXPECT_EQ(region.Sub(0, 0.7f, 1, 1).opaqueRows, 0);
    EXPECT_TRUE(region.Sub(0, 0.1f, 1, 0.5f).Opaque());
}

// A large soft picture keeps boxes around its ink: bands of columns side by side, each as tall
// as the ink in it and in the columns beside it, a row more above and below; a small or
// nearly full picture keeps none.
TEST(AtlasImagesTest, InkBoxesHugTheInkOfLargePictures) {
    auto picture = [](int w, int h, auto alpha) {
        PixelImage img;
        img.width = w;
        img.height = h;
        for (int y = 0; y < h; ++y)  // y from the top, as read from a file
            for (int x = 0; x < w; ++x) img.rgba.insert(img.rgba.end(), {200, 200, 200, static_cast<uint8_t>(alpha(x, h - 1 - y))});
        return img;
    };
    // 512 x 128: ink in the lower half of the left half only, one soft pixel high up at x 300.
    const PixelImage soft = picture(512, 128, [](int x, int y) { return (x < 256 && y < 64) || (x == 300 && y == 100) ? 40 : 0; });
    const std::vector<InkBox> boxes = InkBoxes(soft);
    ASSERT_EQ(boxes.size(), 10u) << "eight bands of the left half, the band beside it, the one with the pixel";
    EXPECT_EQ(boxes[0], (InkBox{0, 32, 0, 65}));
    EXPECT_EQ(boxes[7], (InkBox{224, 256, 0, 65}));
    EXPECT_EQ(boxes[8], (InkBox{256, 288, 0, 65})) << "its neighbour's last column spreads into it";
    EXPECT_EQ(boxes[9], (InkBox{288, 320, 99, 102}));
    for (size_t i = 1; i < boxes.size(); ++i) EXPECT_GE(boxes[i].x0, boxes[i - 1].x1) << "boxes never overlap";

    EXPECT_TRUE(InkBoxes(picture(512, 128, [](int, int) { return 255; })).empty()) << "all ink";
    EXPECT_TRUE(InkBoxes(picture(512, 128, [](int, int y) { return y < 120 ? 255 : 0; })).empty()) << "nearly all";
    EXPECT_TRUE(InkBoxes(picture(128, 128, [](int x, int) { return x < 10 ? 255 : 0; })).empty()) << "small";
}

TEST(AtlasImagesTest, BatchesPackTallestFirstThenByName) {
    std::vector<NamedImage> images = BuiltInImages();
    PixelImage tall;
    tall.width = 1;
    tall.height = 40;
    tall.rgba.assign(40 * 4, 255);
    images.push_back({"b", tall});
    images.push_back({"a", tall});
    SortForPacking(images);
    std::vector<std::string> names;
    for (const NamedImage& n : images) names.push_back(n.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", std::string(kDotImage), std::string(kWhiteImage)}));
}

// Composed pages hold each image's page pixels at its spot; the description checks out; a name
// packed before is skipped and an image larger than a page is handed back.
TEST(AtlasComposerTest, ComposesPagesTheDescriptionAgreesWith) {
    PixelImage small;
    small.width = 3;
    small.height = 2;
    for (int i = 0; i < 6; ++i) small.rgba.insert(small.rgba.end(), {uint8_t(40 * i), 200, 10, 255});
    PixelImage huge = small;
    huge.width = 70;
    huge.rgba.assign(70 * 2 * 4, 255);

    AtlasComposer composer(64, 2);
    EXPECT_TRUE(composer.Pack(BuiltInImages()).empty());
    const std::vector<NamedImage> left = composer.Pack({{"small", small}, {"huge", huge}, {std::string(kDotImage), small}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "huge");

    const PackedAtlas& atlas = composer.Description();
    PackedAtlas named = atlas;  // the baker names the page files as it writes them
    for (size_t n = 0; n < named.pages.size(); ++n) named.pages[n].file = "c-" + std::to_string(n) + ".rgba";
    std::string why;
    ASSERT_TRUE(PackedAtlas::Parse(named.Text(), &why).has_value()) << why;
    ASSERT_EQ(atlas.images.size(), 3u);
    const PackedAtlas::Image& img = atlas.images[2];
    EXPECT_EQ(img.name, "small");
    EXPECT_EQ(img.opaqueRows, 2) << "an opaque picture is opaque in all its rows";
    EXPECT_EQ(atlas.images[0].width, 32);  // the built-in dot, not the picture of that name
    EXPECT_EQ(atlas.images[0].opaqueRows, 0) << "the dot is soft";
    ASSERT_EQ(atlas.pages.size(), 1u);
    const std::span<const uint8_t> page = composer.Page(0);
    ASSERT_EQ(page.size(), static_cast<size_t>(atlas.pages[0].rows) * 64 * 4);
    const std::vector<uint8_t> want = PagePixels(small, 2);
    const int w = small.width + 4;
    for (int row = 0; row < small.height + 4; ++row)
        for (int b = 0; b < w * 4; ++b)
            ASSERT_EQ(page[(static_cast<size_t>(img.y + row) * 64 + img.x) * 4 + b], want[static_cast<size_t>(row) * w * 4 + b])
                << "row " << row << ", byte " << b;
}

TEST(PackedAtlasTest, TheDescriptionReadsBackAsWritten) {
    const PackedAtlas a = SmallAtlas();
    std::string why;
    const auto back = PackedAtlas::Parse(a.Text(), &why);
    ASSERT_TRUE(back.has_value()) << why;
    EXPECT_EQ(back->pageSize, 64);
    EXPECT_EQ(back->padding, 1);
    ASSERT_EQ(back->pages.size(), 1u);
    EXPECT_EQ(back->pages[0].file, "small-0.rgba");
    EXPECT_EQ(back->pages[0].rows, 12);
    EXPECT_EQ(back->sources, a.sources);
    ASSERT_EQ(back->images.size(), 2u);
    EXPECT_EQ(back->images[1].name, "Sprites/a");
    EXPECT_EQ(back->images[1].x, 12);
    EXPECT_EQ(back->images[1].width, 20);
    EXPECT_EQ(back->images[1].opaqueRows, 5);
    EXPECT_EQ(back->images[1].ink, a.images[1].ink);
    EXPECT_TRUE(back->images[0].ink.empty());
    EXPECT_EQ(back->Outdated(a.sources), "");
}

TEST(PackedAtlasTest, ABadDescriptionIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const std::string good = SmallAtlas().Text();
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    auto withInk = [](std::vector<InkBox> ink) {
        PackedAtlas a = SmallAtlas();
        a.images[1].ink = std::move(ink);
        return a.Text();
    };
    const std::vector<Case> cases = {
        {"an ink box of three numbers", with("[\n     10,\n     20,\n     0,\n     3\n    ]", "[10, 20, 0]"), "four numbers"},
        {"not JSON", "{\"format\": 1,", "parse error"},
        {"a newer format", with("\"format\": 1", "\"format\": 2"), "format 2"},
        {"an image moved", with("\"x\": 12", "\"x\": 13"), "not where the packer puts it"},
        {"an image below its page's rows", with("\"rows\": 12", "\"rows\": 9"), "outside its page's rows"},
        {"a name twice", with("\"Sprites/a\"", "\"#dot\""), "twice"},
        {"a page outside the folder", with("\"small-0.rgba\"", "\"../small-0.rgba\""), "not a plain file name"},
        {"a short hash", with("\"hash\": \"", "\"hash\": \"0"), "16 hex digits"},
        {"a missing field", with("\"padding\"", "\"paddings\""), "\"padding\" is missing"},
        {"a negative size", with("\"width\": 20", "\"width\": -20"), "out of range"},
        {"a fraction", with("\"rows\": 12", "\"rows\": 12.5"), "not a whole number"},
        {"more opaque rows than the image has", with("\"opaqueRows\": 5", "\"opaqueRows\": 9"), "out of range"},
        {"ink outside the image", withInk({{0, 10, 1, 8}, {10, 20, 0, 9}}), "out of range"},
        {"ink boxes overlapping", withInk({{0, 10, 1, 8}, {9, 20, 0, 3}}), "not side by side"},
        {"an empty ink box", withInk({{0, 10, 1, 1}}), "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(PackedAtlas::Parse(c.text, &why).has_value());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

TEST(PackedAtlasTest, ChangedNewAndMissingPicturesMakeItOutdated) {
    const PackedAtlas a = SmallAtlas();
    const auto b = a.sources[1];
    const std::vector<uint8_t> aBytes{1, 2, 3};
    struct Case {
        std::vector<PackedAtlas::Source> now;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{DescribeSource("Sprites/a.png", std::vector<uint8_t>{1, 2, 4}), b}, "Sprites/a.png has changed"},
        {{DescribeSource("Sprites/a.png", std::vector<uint8_t>{1, 2, 3, 0}), b}, "Sprites/a.png has changed"},
        {{DescribeSource("Sprites/a.png", aBytes), b, DescribeSource("Sprites/c.png", aBytes)}, "Sprites/c.png is new"},
        {{DescribeSource("Sprites/a.png", aBytes)}, "Sprites/b.png is gone"},
        {{DescribeSource("Sprites/0.png", aBytes), DescribeSource("Sprites/a.png", aBytes), b}, "Sprites/0.png is new"},
    };
    for (const Case& c : cases) EXPECT_EQ(a.Outdated(c.now), c.says);
    EXPECT_NE(ContentHash(std::vector<uint8_t>(64, 7)), ContentHash(std::vector<uint8_t>(65, 7)));
}

#ifdef DUEL_HAS_WINDOW

// The build's packed atlas, in a copy of its content folder: it stands for the pictures as built,
// and stops standing for them once one changes or another joins them.
class BuiltAtlasTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    fs::path root;
    std::vector<fs::path> saved;

    void SetUp() override {
        const fs::path built = DUEL_BINARY_DIR "/Resources";
        if (!fs::exists(built / "Atlas/sprites.json")) GTEST_SKIP() << "this build packed no atlas";
        root = fs::temp_directory_path() / ("duel_atlas_" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
        for (const char* folder : {"Atlas", "Sprites", "Fonts"})
            fs::copy(built / folder, root / folder, fs::copy_options::recursive);
        saved = Resources::Roots();
        Resources::ClearRoots();
        Resources::AddRoot(root);
    }
    void TearDown() override {
        if (root.empty()) return;
        Resources::ClearRoots();
        for (const auto& r : saved) Resources::AddRoot(r);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::string Outdated(const StartImages& start) const {
        const auto text = ReadFileText(root / "Atlas/sprites.json", SIZE_MAX);
        EXPECT_TRUE(text.has_value());
        std::string why;
        const auto atlas = PackedAtlas::Parse(text.value_or(""), &why);
        EXPECT_TRUE(atlas.has_value()) << why;
        return atlas ? atlas->Outdated(StartSources(start)) : "unreadable";
    }
};

TEST_F(BuiltAtlasTest, StandsForThePicturesUntilOneChanges) {
    const auto font = FontAtlas::Load();
    ASSERT_TRUE(font);
    StartImages start;
    start.font = font.get();
    EXPECT_EQ(Outdated(start), "");

    // Without the font its picture is one file too many.
    EXPECT_EQ(Outdated(StartImages{}), "Fonts/atlas.png is gone");

    // One pixel repainted.
    const fs::path hero = root / "Sprites/hero.png";
    auto image = LoadPng(hero);
    ASSERT_TRUE(image.has_value());
    image->rgba[0] ^= 1;
    std::string why;
    ASSERT_TRUE(SavePng(hero, *image, &why, true)) << why;
    EXPECT_EQ(Outdated(start), "Sprites/hero.png has changed");

    fs::copy_file(root / "Sprites/arrow.png", root / "Sprites/arrow2.png");
    EXPECT_EQ(Outdated(start), "Sprites/arrow2.png is new");
}

#endif
