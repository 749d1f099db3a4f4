// The duel as data: every checked-in scene and template file loads and saves back to the same
// bytes; a copy of the duel with a changed value plays differently through --scene; and every
// kind of broken scene file stops the game with status 1 and one line naming file, object, field
// and place, before anything runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/Core/Player.h"
#include "app/DuelContent.h"
#include "app/DuelScene.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "support/DuelProcess.h"

namespace {

namespace fs = std::filesystem;
using duel_test::ReadFile;
using Json = nlohmann::ordered_json;

// Scenes are read from the source tree, so the checked-in files themselves are compared, while the
// resource root added in the tests lies under the binary directory.
const fs::path kScenes = fs::path(DUEL_SOURCE_DIR) / "Resources" / "Scenes";

// Comparing bytes rather than parsed values means that key order, number format and indentation
// must also survive the round trip; a hand edit in another layout fails here even if it means the
// same.
TEST(SceneFiles, EveryCheckedInFileSavesBackToItsOwnBytes) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kScenes)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".json") continue;
        SCOPED_TRACE(p.filename().string());
        ++files;
        // A fresh runner for each file: SaveSceneText writes the whole scene, so objects left from
        // the previous file would end up in this one's output.
        eng::HeadlessRunner runner;
        eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
        // Content must be registered before the load, because the loader refuses a file that names
        // a sprite, animation controller or template it cannot find.
        SetUpDuelContent();
        const std::string bytes = ReadFile(p);
        std::string why;
        const std::string name = p.filename().string();
        const std::string suffix = ".template.json";
        // The size check comes first because a name shorter than the suffix would make the
        // subtraction wrap round and compare() throw. For "x.template.json", 15 characters less
        // the suffix's 14 leaves the template name "x".
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            eng::SceneObject* t = eng::LoadTemplateText(runner.GetScene(), name.substr(0, name.size() - suffix.size()),
                                                        bytes, name, &why);
            ASSERT_TRUE(t) << why;
            EXPECT_EQ(eng::SaveTemplateText(*t), bytes);
        } else {
            ASSERT_TRUE(eng::LoadSceneText(runner.GetScene(), bytes, name, &why)) << why;
            EXPECT_EQ(eng::SaveSceneText(runner.GetScene()), bytes);
        }
    }
    // Without this count a wrong or empty folder would pass, since the loop would have checked
    // nothing.
    EXPECT_GT(files, 1) << "no scene files found";
}

// Two complete managers objects: the second's managers remove themselves as they wake, and the
// match starts from the start button as in the duel.
TEST(SceneFiles, TwoMatchControllersStillStartTheMatch) {
    Json scene = Json::parse(ReadFile(kScenes / "Duel.scene.json"));
    // Finds the highest id in use. Objects and components are searched together, so each ++top
    // below gives an id that neither kind has yet.
    int64_t top = 0;
    for (const Json& o : scene["objects"]) {
        top = std::max(top, o.at("id").get<int64_t>());
        // An object may have no components, and at() on a const object throws for a missing key,
        // hence the test first.
        if (o.contains("components"))
            for (const Json& c : o.at("components")) top = std::max(top, c.at("id").get<int64_t>());
    }
    for (const Json& o : scene["objects"])
        if (o["name"] == "Managers") {
            // Only the ids of the object and its components are renewed. References held in the
            // copied fields keep their values, so both Player components point at the same
            // buttons.
            Json copy = o;
            copy["id"] = ++top;
            for (Json& c : copy["components"]) c["id"] = ++top;
            scene["objects"].push_back(copy);
            // The loop must end here: push_back may move the array's storage, which leaves the
            // iterator and the reference o dangling.
            break;
        }
    eng::HeadlessRunner runner;
    eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
    SetUpDuelContent();
    std::string why;
    ASSERT_TRUE(eng::LoadSceneText(runner.GetScene(), scene.dump(1), "Two.scene.json", &why)) << why;
    // Two frames let the managers wake and the duplicates' removal finish before anything is
    // counted.
    runner.StepFrames(2);
    Player* player = runner.GetScene().FindFirst<Player>();
    ASSERT_TRUE(player);
    int players = 0;
    // Every slot is walked, since FindFirst would hide a second Player; a slot may be null and is
    // then skipped.
    for (size_t i = 0; i < runner.GetScene().ObjectCount(); ++i)
        if (eng::SceneObject* o = runner.GetScene().ObjectAt(i)) players += o->GetComponent<Player>() != nullptr;
    EXPECT_EQ(players, 1) << "the duplicate went";
    // Exactly one handler shows that the removed duplicate left none on the shared button, where a
    // single click would otherwise be handled twice.
    ASSERT_EQ(player->btnStart->onClick.HandlerCount(), 1u);
    player->btnStart->Click();
    // The match need not be playing at once after the click: up to 120 frames are allowed, and the
    // loop ends early when the state is reached.
    for (int i = 0; i < 120 && player->state != GameState::Playing; ++i) runner.Step();
    EXPECT_EQ(player->state, GameState::Playing);
}

// The line the game printed about the refused file (the log's own lines go to the same stream).
std::string FailureLine(const std::string& err, int* count) {
    std::istringstream in(err);
    std::string line, found;
    *count = 0;
    // rfind with position 0 can match only at the start of the line, so it is a prefix test. With
    // several matches the last line is returned, and with none an empty string; the count lets the
    // caller insist on exactly one.
    while (std::getline(in, line))
        if (line.rfind("duel: ", 0) == 0) {
            found = line;
            ++*count;
        }
    return found;
}

// Returns a reference into the scene, so edits through it change the scene itself; it holds only
// until the objects array grows or shrinks. A missing name throws, so a renamed object in the duel
// fails the test instead of leaving the file unbroken.
Json& ObjectNamed(Json& scene, const std::string& name) {
    for (Json& o : scene["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no object " + name);
}
// Returns the first component of that type, again as a reference for editing in place, and throws
// if there is none.
Json& ComponentOf(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}
// Parses the file anew on each call, so one case's changes never reach the next.
Json DuelJson() { return Json::parse(ReadFile(kScenes / "Duel.scene.json")); }

class SceneFileRunTest : public duel_test::DuelProcessTest {
protected:
    SceneFileRunTest() : DuelProcessTest("scenefile") {}
    // The fixed seed and autoplay make the match repeatable without input. Extra options go at the
    // end of the command line.
    duel_test::RunResult Play(const std::string& scene, const std::string& more = "") const {
        return RunDuel("", "--headless --seed 3 --duration 20 --autoplay --scene " + scene + " " + more, 60);
    }
};

TEST_F(SceneFileRunTest, AChangedValueInACopyChangesTheGame) {
    Json scene = DuelJson();
    Json& monster = ComponentOf(ObjectNamed(scene, "Monster"), "Monster")["fields"];
    // Current health is stored apart from the maximum, so both are lowered.
    monster["maxHealth"] = 3;
    monster["health"] = 3;
    Write("weak.scene.json", scene.dump(1));
    const auto r = Play("weak.scene.json", "--trace weak.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(ReadFile(Path("weak.jsonl")));
    std::string line;
    // -1 stands for no hit seen yet, so only the first damage event is kept. It carries the health
    // left after the hit: starting from 3 it must be below 3, whereas a start from 24 would leave
    // far more.
    int firstMonsterHealth = -1;
    bool won = false;
    while (std::getline(lines, line)) {
        const Json e = Json::parse(line);
        if (e["ev"] == "damage" && e["who"] == "Monster" && firstMonsterHealth < 0) firstMonsterHealth = e["health"];
        if (e["ev"] == "match" && e["result"] == "win") won = true;
    }
    ASSERT_GE(firstMonsterHealth, 0) << "the hero never hit the monster";
    EXPECT_LT(firstMonsterHealth, 3) << "the first hit is taken from the file's health, not the game's 24";
    EXPECT_TRUE(won) << "a monster of 3 health falls within 20 seconds";
}

// A name in the scene file reaches the terminal through the commentary and the log: a terminal
// sequence in it is written out, never sent.
TEST_F(SceneFileRunTest, ATerminalSequenceInANameIsWrittenOut) {
    Json scene = DuelJson();
    // dump() writes the control characters as JSON escapes, so the file stays valid and the loader
    // gets the raw bytes back in the name.
    ObjectNamed(scene, "Hero")["name"] = "Hero\x1b]0;owned\x07";
    Write("named.scene.json", scene.dump(1));
    const auto r = Play("named.scene.json", "--commentary");
    ASSERT_EQ(r.status, 0) << r.err;
    // The doubled backslashes look for the visible text \x1b and \x07; the two checks after it
    // make sure that no real escape byte reached either stream.
    EXPECT_NE(r.out.find("Hero\\x1b]0;owned\\x07"), std::string::npos) << r.out.substr(0, 500);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
}

TEST_F(SceneFileRunTest, BrokenFilesStopTheGameWithOneLine) {
    // Each case edits a fresh copy of the duel or supplies raw text. Text is needed where a Json
    // value could not hold the fault: cut-off input, or 1e400, which overflows a double. 1e39 does
    // fit a double but not a float, whose limit is about 3.4e38, so it passes the parser and is
    // refused at the field.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;  // applied to the duel; null: the text below instead
        std::string text;
        std::vector<std::string> mentions;
    } cases[] = {
        {"not JSON", nullptr, "{\"format\": 1, \"objects\": [", {"not valid JSON"}},
        {"newer format", [](Json& s) { s["format"] = 2; }, "", {"format version 2", "(at /format)"}},
        {"unknown type", [](Json& s) { ComponentOf(ObjectNamed(s, "Monster"), "Monster")["type"] = "Monstr"; }, "",
         {"object \"Monster\"", "unknown component type \"Monstr\"", "/components/0/type"}},
        {"unknown field", [](Json& s) { ComponentOf(ObjectNamed(s, "Monster"), "Monster")["fields"]["rage"] = 1; }, "",
         {"object \"Monster\"", "component Monster", "field rage", "unknown field", "/fields/rage"}},
        {"wrong kind", [](Json& s) { ComponentOf(ObjectNamed(s, "Monster"), "Monster")["fields"]["maxHealth"] = "many"; }, "",
         {"field maxHealth", "expected an integer"}},
        {"missing id", [](Json& s) { ComponentOf(ObjectNamed(s, "Monster"), "Monster")["fields"]["target"] = 9999; }, "",
         {"field target", "id 9999 names nothing"}},
        {"cycle of parents",
         [](Json& s) {
             // This closes a loop because HeroStart lies below Stage in the duel: Stage becomes a
             // child of its own descendant.
             Json& stage = ObjectNamed(s, "Stage");
             stage["parent"] = ObjectNamed(s, "HeroStart")["id"];
             stage["sibling"] = 0;
         },
         "", {"object \"", "a cycle of parents"}},
        {"missing content", [](Json& s) { ComponentOf(ObjectNamed(s, "frog"), "SpriteRenderer")["fields"]["sprite"] = "ghost"; }, "",
         {"object \"frog\"", "field sprite", "no sprite named \"ghost\""}},
        {"missing animation controller",
         [](Json& s) { ComponentOf(ObjectNamed(s, "Hero"), "AnimationController")["fields"]["controller"] = "Ghost"; }, "",
         {"object \"Hero\"", "field controller", "no animation controller named \"Ghost\""}},
        {"missing template",
         [](Json& s) { ComponentOf(ObjectNamed(s, "Monster"), "Monster")["fields"]["straightEffect"] = "sword_9"; }, "",
         {"field straightEffect", "no template named \"sword_9\""}},
        // The match controller made by its accessor would have no buttons: refused, not a crash.
        {"no managers object",
         [](Json& s) {
             // The size is read again on each pass, so the index stays inside the array after the
             // erase shortens it.
             Json& objects = s["objects"];
             for (size_t i = 0; i < objects.size(); ++i)
                 if (objects[i]["name"] == "Managers") objects.erase(i);
         },
         "", {"no active object carries a Player"}},
        {"an empty required reference",
         [](Json& s) { ComponentOf(ObjectNamed(s, "Managers"), "Player")["fields"]["btnW"] = nullptr; }, "",
         {"object \"Managers\"", "component Player", "field btnW", "must be set"}},
        {"too few cues", [](Json& s) { ComponentOf(ObjectNamed(s, "Managers"), "Player")["fields"]["particles"].erase(4); },
         "", {"component Player", "field particles", "at least 5 entries"}},
        {"a float past its range",
         [](Json& s) { ComponentOf(ObjectNamed(s, "Monster"), "Monster")["fields"]["cooldown"] = Json::parse("1e39"); }, "",
         {"field cooldown", "within the float range"}},
        {"a number past a double", nullptr, "{\"format\": 1e400}", {"number overflow", "at line 1, column"}},
        {"nested past the limit", nullptr, "{\"format\": " + std::string(50000, '[') + "}", {"nested deeper than 32 levels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        // An empty std::function tests false, which selects the raw text.
        if (c.change) {
            Json scene = DuelJson();
            c.change(scene);
            text = scene.dump(1);
        }
        // Each case overwrites the same file, so the expected prefix of the error line is the same
        // for all.
        Write("bad.scene.json", text);
        const auto r = Play("bad.scene.json", "--trace bad.jsonl");
        EXPECT_EQ(r.status, 1);
        int count = 0;
        const std::string line = FailureLine(r.err, &count);
        EXPECT_EQ(count, 1) << r.err;
        EXPECT_EQ(line.rfind("duel: bad.scene.json: ", 0), 0u) << r.err;
        // The mentions may come in any order, but all must be in the one line, not spread over the
        // output.
        for (const std::string& m : c.mentions) EXPECT_NE(line.find(m), std::string::npos) << line << "\n  should mention " << m;
        EXPECT_EQ(ReadFile(Path("bad.jsonl")).find("\"ev\":\"state\""), std::string::npos) << "nothing of the game ran";
    }
    // A path that does not exist must also give status 1, and the message has to name the file.
    const auto missing = Play("nowhere.scene.json");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nowhere.scene.json"), std::string::npos) << missing.err;
    // A folder given as the scene has a line of its own.
    fs::create_directories(Path("folder.scene.json"));
    const auto folder = Play("folder.scene.json");
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("folder.scene.json: is a folder"), std::string::npos) << folder.err;
}

}  // namespace
