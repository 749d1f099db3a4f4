// Monster configuration records: the lazy table, lookups by id, the warning, duplicates, and
// the monster's own lookup before its first frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Scripts/Config/MonsterData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/support/DuelFixture.h"

namespace fs = std::filesystem;

namespace {

// A resource root of its own, with records written by the test.
class MonsterDataTest : public ::testing::Test {
protected:
    eng::Engine engine_;  // the content roots and the cache are an engine's
    void SetUp() override {
        saved_ = eng::Resources::Roots();
        root_ = fs::temp_directory_path() /
                ("duel_monsterdata_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Config" / "MonsterData");
        eng::Resources::UnloadAll();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(root_);
        MonsterData::ResetCacheForTests();
    }
    void TearDown() override {
        MonsterData::ResetCacheForTests();
        eng::Resources::UnloadAll();
        eng::Resources::ClearRoots();
        for (auto& r : saved_) eng::Resources::AddRoot(r);
        fs::remove_all(root_);
    }
    void Write(const std::string& file, const std::string& json) {
        std::ofstream(root_ / "Config" / "MonsterData" / file) << json;
    }
    void WriteTwo() {
        Write("a.json", R"({ "id": 1, "behavior": [1, 2, 3], "interval": 0.8 })");
        Write("b.json", R"([{ "id": 2, "behavior": [3], "interval": 0.5 }, { "id": 7 }])");
    }

    fs::path root_;
    std::vector<fs::path> saved_;
};

}  // namespace

TEST_F(MonsterDataTest, RecordsAreFoundById) {
    WriteTwo();
    const MonsterData::Table& all = MonsterData::GetAllCfg();
    ASSERT_EQ(all.size(), 3u);
    auto one = MonsterData::GetCfg(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->id, 1);
    EXPECT_EQ(one->behavior, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(one->interval, 0.8f);
    EXPECT_EQ(MonsterData::GetCfg(2)->behavior, (std::vector<int32_t>{3}));
    // Unauthored values keep the defaults, as for a record made in code.
    auto bare = MonsterData::GetCfg(7);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->behavior.empty());
    EXPECT_EQ(bare->interval, 0.0f);
    MonsterData made;
    EXPECT_TRUE(made.behavior.empty());
    EXPECT_EQ(made.interval, 0.0f);
    EXPECT_EQ(made.id, 0);
}

// Id 0 answers nothing at once: no warning, and the folder is not read (a folder that would
// fail to load proves it).
TEST_F(MonsterDataTest, IdZeroIsSilentAndLoadsNothing) {
    Write("a.json", R"({ "id": 4 })");
    Write("b.json", R"({ "id": 4 })");
    eng::LogCapture log;
    std::shared_ptr<MonsterData> none;
    EXPECT_NO_THROW(none = MonsterData::GetCfg(0));
    EXPECT_FALSE(none);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_THROW(MonsterData::GetAllCfg(), std::invalid_argument);
}

// An unknown id warns once per call, with the id in decimal.
TEST_F(MonsterDataTest, UnknownIdWarnsEveryCall) {
    WriteTwo();
    eng::LogCapture log;
    EXPECT_FALSE(MonsterData::GetCfg(99));
    EXPECT_FALSE(MonsterData::GetCfg(99));
    EXPECT_FALSE(MonsterData::GetCfg(-12));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "MonsterData ID:99 not found"), 2);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "MonsterData ID:-12 not found"), 1);
    EXPECT_EQ(log.Entries().size(), 3u);
    MonsterData::GetCfg(1);
    EXPECT_EQ(log.Entries().size(), 3u);
}

// The table is loaded once: lookups share the same record objects, and a record added to the
// folder later is seen only by a fresh LoadCfg, which leaves the cache alone.
TEST_F(MonsterDataTest, LoadedOnceAndShared) {
    WriteTwo();
    auto first = MonsterData::GetCfg(1);
    EXPECT_EQ(MonsterData::GetCfg(1), first);
    EXPECT_EQ(MonsterData::GetAllCfg().at(1), first);

    Write("c.json", R"({ "id": 3 })");
    eng::LogCapture log;
    EXPECT_FALSE(MonsterData::GetCfg(3));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "MonsterData ID:3 not found"), 1);
    MonsterData::Table fresh = MonsterData::LoadCfg();
    EXPECT_EQ(fresh.size(), 4u);
    EXPECT_EQ(fresh.count(3), 1u);
    EXPECT_EQ(MonsterData::GetAllCfg().count(3), 0u);
}

// Two records under one id fail the load; nothing is cached, so every access fails again.
TEST_F(MonsterDataTest, DuplicateIdsFail) {
    Write("a.json", R"({ "id": 5, "behavior": [1] })");
    Write("b.json", R"({ "id": 5, "behavior": [2] })");
    EXPECT_THROW(MonsterData::LoadCfg(), std::invalid_argument);
    EXPECT_THROW(MonsterData::GetAllCfg(), std::invalid_argument);
    EXPECT_THROW(MonsterData::GetCfg(5), std::invalid_argument);
    fs::remove(root_ / "Config" / "MonsterData" / "b.json");
    eng::Resources::UnloadAll();
    ASSERT_TRUE(MonsterData::GetCfg(5));
    EXPECT_EQ(MonsterData::GetCfg(5)->behavior, (std::vector<int32_t>{1}));
}

// A number that does not fit its field refuses its record with one line naming the file, the
// record and the field; the good record beside it in the same file still loads.
TEST_F(MonsterDataTest, NumbersOutOfRangeNotWholeOrOfTheWrongKindRefuseTheirRecord) {
    struct Case {
        const char* bad;    // the second record of the file
        const char* field;  // named in the error
    } cases[] = {
        {R"({"id": 4294967310})", "\"id\": 4294967310 is out of range"},
        {R"({"id": -2147483649})", "\"id\": -2147483649 is out of range"},
        {R"({"id": true})", "\"id\": true is not a number"},
        {R"({"id": 13.9})", "\"id\": 13.9 is not a whole number"},
        {R"({"id": 9, "behavior": [1, 1e20]})", "\"behavior[1]\": 1e+20 is out of range"},
        {R"({"id": 9, "behavior": [1, 2.5]})", "\"behavior[1]\": 2.5 is not a whole number"},
        {R"({"id": 9, "behavior": 3})", "\"behavior\" must be an array"},
        {R"({"id": 9, "interval": 1e39})", "\"interval\": 1e+39 is out of range"},
        {R"({"id": 9, "interval": "fast"})", "\"interval\": \"fast\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        Write("m.json", std::string(R"([{"id": 1, "behavior": [2, 3.0]}, )") + c.bad + "]");
        eng::Resources::UnloadAll();
        eng::LogCapture log;
        const MonsterData::Table table = MonsterData::LoadCfg();
        ASSERT_EQ(table.size(), 1u);
        ASSERT_EQ(table.count(1), 1u);
        EXPECT_EQ(table.at(1)->behavior, (std::vector<int32_t>{2, 3}));
        ASSERT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
        const std::string& line = log.Entries().back().text;
        EXPECT_NE(line.find("m.json: record 2: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.field), std::string::npos) << line;
    }
    // The bounds themselves are fine.
    Write("m.json", R"([{"id": 2147483647, "behavior": [-2147483648]}, {"id": -2147483648}])");
    eng::Resources::UnloadAll();
    const MonsterData::Table table = MonsterData::LoadCfg();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(2147483647)->behavior, (std::vector<int32_t>{-2147483647 - 1}));
}

// An empty folder gives an empty table; every non-zero lookup warns.
TEST_F(MonsterDataTest, EmptyFolder) {
    eng::LogCapture log;
    EXPECT_TRUE(MonsterData::GetAllCfg().empty());
    EXPECT_FALSE(MonsterData::GetCfg(1));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "MonsterData ID:1 not found"), 1);
}

// Before its first frame the monster takes its record's own behaviour list (not a copy); with
// id 0 it stays without one, silently; with an unknown id it stays without one and warns.
TEST(MonsterLookupTest, MonsterTakesItsRecordsList) {
    struct Case {
        int id;
        bool found;
        int warnings;
    };
    for (const Case c : {Case{1, true, 0}, Case{0, false, 0}, Case{42, false, 1}}) {
        SCOPED_TRACE(c.id);
        duel_test::DuelOptions o;
        o.settings.monsterId = c.id;
        duel_test::DuelFixture f(o);
        EXPECT_FALSE(f.monster->behavior);
        f.Frame();
        EXPECT_EQ(f.log.Count(eng::LogLevel::Warning, "MonsterData ID:" + std::to_string(c.id) + " not found"),
                  c.warnings);
        ASSERT_EQ(static_cast<bool>(f.monster->behavior), c.found);
        if (c.found) {
            auto record = MonsterData::GetCfg(c.id);
            EXPECT_EQ(f.monster->behavior.get(), &record->behavior);
            EXPECT_FALSE(f.monster->behavior->empty());
        }
    }
}
