// Resource roots, clip folders and JSON records, on data written to a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/text/SafeText.h"
#include "support/EngineTest.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A record read through from_json, the way the game's configuration records are.
struct TestRecord {
    int id = 0;
    std::vector<int> behavior;
    float interval = 0;
};
// The JSON library finds this reader by argument lookup, so it must stay in the same namespace as
// TestRecord. A missing "id" makes at() throw. value() falls back to its default when the key is
// absent, but a key that is present with the wrong type still throws, which is what the "fast"
// behavior case further down relies on.
void from_json(const nlohmann::json& j, TestRecord& r) {
    r.id = j.at("id").get<int>();
    r.behavior = j.value("behavior", std::vector<int>{});
    r.interval = j.value("interval", 0.0f);
}

// A record with a registered reader that refuses negative levels.
struct LevelRecord {
    std::string name;
    int level = 0;
};

// Resource roots are static state shared by the whole process, so each test swaps in its own under
// a temporary folder and puts the earlier ones back afterwards. roots[0] is the "first" folder
// made in SetUp; a test that needs another calls AddRoot itself, and the order of calls is the
// search order.
class TempRoots : public ::testing::Test {
protected:
    HeadlessRunner runner;
    fs::path base;
    std::vector<fs::path> roots;

    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps test processes running at the same time out of each other's
        // folders.
        base = fs::temp_directory_path() / ("duel_resources_" + std::to_string(rd()));
        fs::create_directories(base);
        // The roots must be copied before ClearRoots, or TearDown would have nothing to put back.
        saved_ = Resources::Roots();
        Resources::ClearRoots();
        AddRoot("first");
    }
    void TearDown() override {
        Resources::ClearRoots();
        for (auto& r : saved_) Resources::AddRoot(r);
        // Several tests read the same relative folder, "Config/MonsterData", and loaded records
        // are shared between calls, so what one test loaded is dropped before the next one starts.
        Resources::UnloadAll();
        std::error_code ec;
        // The overload taking an error code reports a failed removal through ec instead of
        // throwing out of TearDown.
        fs::remove_all(base, ec);
    }
    fs::path AddRoot(const std::string& name) {
        fs::path r = base / name;
        fs::create_directories(r);
        Resources::AddRoot(r);
        roots.push_back(r);
        return r;
    }
    // Parent folders are made on the way, so `relative` may name subfolders that do not exist yet.
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when the path is returned. Binary mode keeps line ends and odd bytes as given.
    fs::path Write(const fs::path& root, const std::string& relative, const std::string& text) {
        fs::path p = root / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Error lines that name `path`.
    static int ErrorsNaming(const LogCapture& log, const fs::path& path) {
        int n = 0;
        // The path is compared in its generic form, with forward slashes, so a log line has to
        // spell it that way to count.
        for (const auto& e : log.Entries())
            if (e.level == LogLevel::Error && e.text.find(path.generic_string()) != std::string::npos) ++n;
        return n;
    }

private:
    std::vector<fs::path> saved_;
};

}  // namespace

TEST_F(TempRoots, RecordsLoadFromObjectAndArrayFilesInNameOrder) {
    // b.json is written before a.json, so the expected order 1, 2, 3 comes from sorting the names
    // and not from creation order. The text file and the record in the subfolder must both be
    // passed over without a log line.
    Write(roots[0], "Config/MonsterData/b.json", R"([{"id": 2, "behavior": [1, 2], "interval": 0.5}, {"id": 3}])");
    Write(roots[0], "Config/MonsterData/a.json", R"({"id": 1, "behavior": [3]})");
    Write(roots[0], "Config/MonsterData/notes.txt", "not a record");
    Write(roots[0], "Config/MonsterData/sub/z.json", R"({"id": 99})");

    LogCapture log;
    auto records = Resources::LoadAllRecords<TestRecord>("Config/MonsterData");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->id, 1);
    EXPECT_EQ(records[0]->behavior, std::vector<int>{3});
    EXPECT_EQ(records[1]->id, 2);
    EXPECT_EQ(records[1]->behavior, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(records[1]->interval, 0.5f);
    EXPECT_EQ(records[2]->id, 3);
    EXPECT_TRUE(records[2]->behavior.empty()) << "a record without authored values keeps its defaults";
    EXPECT_FLOAT_EQ(records[2]->interval, 0.0f);
    EXPECT_TRUE(log.Entries().empty());

    // A second load hands back the same objects, so callers share records and a pointer kept from
    // the first load still matches.
    auto again = Resources::LoadAllRecords<TestRecord>("Config/MonsterData");
    ASSERT_EQ(again.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i].get(), records[i].get()) << "the same record objects";
}

TEST_F(TempRoots, EachMalformedFileIsLoggedOnceWithItsPathAndSkipped) {
    struct Bad {
        const char* file;
        const char* text;
        const char* reason;  // part of the logged reason
    };
    // The reasons mix the JSON library's own messages with the loader's. In f_array_item.json the
    // second element, 6, is reported as "record 2", so records in an array are counted from one.
    const Bad bad[] = {
        {"b_syntax.json", R"({"id": 1,)", "parse error"},
        {"c_type.json", R"({"id": "seven"})", "type must be number"},
        {"d_missing.json", R"({"behavior": [1]})", "'id'"},
        {"e_scalar.json", "42", "expected a record object"},
        {"f_array_item.json", R"([{"id": 5}, 6])", "record 2"},
        {"g_list_type.json", R"({"id": 8, "behavior": "fast"})", "type must be array"},
    };
    Write(roots[0], "Config/MonsterData/a_good.json", R"({"id": 1})");
    std::vector<fs::path> paths;
    for (const Bad& b : bad) paths.push_back(Write(roots[0], std::string("Config/MonsterData/") + b.file, b.text));
    Write(roots[0], "Config/MonsterData/z_good.json", R"([{"id": 2}])");

    LogCapture log;
    auto records = Resources::LoadAllRecords<TestRecord>("Config/MonsterData");
    // The good record of the array file with a bad one stays.
    ASSERT_EQ(records.size(), 3u);
    // The order follows the file names: 1 from a_good, 5 from the sound half of f_array_item, 2
    // from z_good.
    EXPECT_EQ(records[0]->id, 1);
    EXPECT_EQ(records[1]->id, 5);
    EXPECT_EQ(records[2]->id, 2);
    // Six errors in total together with one per path below means that no file is reported twice
    // and no extra line appears.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), static_cast<int>(std::size(bad)));
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(bad[i].file);
        EXPECT_EQ(ErrorsNaming(log, paths[i]), 1);
        bool hasReason = false;
        for (const auto& e : log.Entries())
            if (e.text.find(paths[i].generic_string()) != std::string::npos &&
                e.text.find(bad[i].reason) != std::string::npos)
                hasReason = true;
        EXPECT_TRUE(hasReason);
    }
}

using ResourcesJson = EngineTest;

// The parser's reason quotes the bytes where it stopped: broken UTF-8 and control bytes there
// reach the log escaped, on one line.
TEST_F(ResourcesJson, AParseErrorQuotesTheFileEscapedOnOneLine) {
    // The three texts stop the parser at different places: an invalid byte inside a key, an escape
    // character after an unfinished number, and continuation bytes with no lead byte.
    for (const char* text : {"{\"na\xffme\": 1", "{\"a\": 2.\x1b[2J}", "[1, \x80\x80\x80]"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_FALSE(Resources::ParseJson(text, "clip.json"));
        ASSERT_EQ(log.Entries().size(), 1u);
        const std::string& line = log.Entries()[0].text;
        EXPECT_NE(line.find("clip.json: "), std::string::npos) << line;
        EXPECT_TRUE(IsValidUtf8(line)) << line;
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // count as control characters.
        EXPECT_EQ(std::find_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                  line.end())
            << line;
    }
}

TEST_F(TempRoots, RegisteredReadersBuildRecordsAndMayRefuseThem) {
    // LevelRecord has no from_json, so this function is its way in from JSON. Returning null
    // refuses the record; a missing key throws from at() instead.
    Resources::RegisterRecord<LevelRecord>([](const nlohmann::json& j) -> std::unique_ptr<LevelRecord> {
        auto r = std::make_unique<LevelRecord>();
        r->name = j.at("name").get<std::string>();
        r->level = j.at("level").get<int>();
        if (r->level < 0) return nullptr;
        return r;
    });
    Write(roots[0], "Levels/one.json", R"({"name": "meadow", "level": 1})");
    fs::path refused = Write(roots[0], "Levels/two.json", R"({"name": "pit", "level": -1})");
    LogCapture log;
    auto levels = Resources::LoadAllRecords<LevelRecord>("Levels");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->name, "meadow");
    // A refusal is logged against its file just like a parse failure, and the other level still
    // loads.
    EXPECT_EQ(ErrorsNaming(log, refused), 1);
}

TEST_F(TempRoots, FoldersMergeAcrossRootsSortedByFileName) {
    fs::path second = AddRoot("second");
    // The names interleave across the roots. Reading root by root would give 2, 1, 3; the expected
    // 1, 2, 3 needs one sort over the merged list.
    Write(roots[0], "Config/MonsterData/b.json", R"({"id": 2})");
    Write(second, "Config/MonsterData/a.json", R"({"id": 1})");
    Write(second, "Config/MonsterData/c.json", R"({"id": 3})");
    auto records = Resources::LoadAllRecords<TestRecord>("Config/MonsterData");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->id, 1);
    EXPECT_EQ(records[1]->id, 2);
    EXPECT_EQ(records[2]->id, 3);

    LogCapture log;
    EXPECT_TRUE(Resources::LoadAllRecords<TestRecord>("No/Such/Folder").empty());
    EXPECT_TRUE(log.Entries().empty()) << "a missing folder is simply empty";
}

TEST_F(TempRoots, FindFileAndReadTextSearchTheRootsInOrder) {
    fs::path second = AddRoot("second");
    Write(roots[0], "Fonts/info.txt", "first");
    Write(second, "Fonts/info.txt", "second");
    Write(second, "Fonts/only.txt", "only in the second");

    // Both roots hold info.txt and the root added first wins, while only.txt is found by going on
    // to the second.
    EXPECT_EQ(Resources::FindFile("Fonts/info.txt"), roots[0] / "Fonts/info.txt");
    EXPECT_EQ(Resources::ReadText("Fonts/info.txt").value_or(""), "first");
    EXPECT_EQ(Resources::ReadText("Fonts/only.txt").value_or(""), "only in the second");
    // An absolute path goes straight to its file, so the copy hidden behind the first root can
    // still be read.
    EXPECT_EQ(Resources::ReadText(second / "Fonts/info.txt").value_or(""), "second");

    LogCapture log;
    // FindFile is a quiet question that answers with an empty path, whereas ReadText treats a
    // missing file as an error and logs it once.
    EXPECT_TRUE(Resources::FindFile("Fonts/none.txt").empty());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(Resources::ReadText("Fonts/none.txt").has_value());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(TempRoots, ClipFoldersLoadEveryGoodWavAndSkipBrokenOnes) {
    auto save = [&](const std::string& name, float seconds) {
        AudioClipDef def;
        def.name = name;
        def.sampleRate = 8000;
        // The sample count is seconds times the rate: 0.25 s at 8000 Hz gives 2000 samples, and
        // 0.5 s gives 4000. The constant value 100 is enough because the test looks at length and
        // name.
        def.samples.assign(static_cast<size_t>(seconds * 8000), 100);
        ASSERT_TRUE(SaveWav(roots[0] / "Sound" / (name + ".wav"), *AudioClip::Create(def)));
    };
    // The two good clips are saved before any call to Write, which would otherwise have made the
    // folder.
    fs::create_directories(roots[0] / "Sound");
    save("Start", 0.25f);
    save("Hero_1_Arrow", 0.5f);
    fs::path broken = Write(roots[0], "Sound/Broken.wav", "RIFF\x10\0\0\0WAVEjunk");
    fs::path empty = Write(roots[0], "Sound/Empty.wav", "");
    Write(roots[0], "Sound/readme.txt", "not audio");

    LogCapture log;
    auto clips = Resources::LoadAllClips("Sound");
    ASSERT_EQ(clips.size(), 2u);
    // Start was saved first, yet the clips come back in name order.
    EXPECT_EQ(clips[0]->Name(), "Hero_1_Arrow");
    EXPECT_NEAR(clips[0]->Length(), 0.5f, 1e-4f);
    EXPECT_EQ(clips[1]->Name(), "Start");
    EXPECT_EQ(ErrorsNaming(log, broken), 1);
    EXPECT_EQ(ErrorsNaming(log, empty), 1);
    // With one error for each of the two broken files, a total of two shows that readme.txt was
    // skipped without a word.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);

    auto again = Resources::LoadAllClips("Sound");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].get(), clips[0].get()) << "a clip is loaded once";
}
