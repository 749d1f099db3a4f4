// The duel executable from outside: headless runs with the automatic player or a script, the
// trace they write, the stop conditions, determinism under a seed, and the exit status and the
// one-line message of a bad command line or a bad script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/DuelProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using duel_test::ReadFile;
using duel_test::RunResult;

class HeadlessRunTest : public duel_test::DuelProcessTest {
protected:
    HeadlessRunTest() : DuelProcessTest("headless") {}
    // A run that hangs is cut off after a minute.
    RunResult Run(const std::string& args) const { return RunDuel("", args, 60); }
};

// The fields each event must carry, by kind, and a check of each field's value.
using FieldCheck = bool (*)(const json&);
bool IsText(const json& v) { return v.is_string(); }
bool IsWho(const json& v) { return v == "Hero" || v == "Monster"; }
bool IsAction(const json& v) { return v == "Arrow" || v == "Attack" || v == "Dodge"; }
bool IsKind(const json& v) { return v == "Straight" || v == "Parabola"; }
bool IsGameState(const json& v) {
    return v == "Start" || v == "Guide" || v == "Playing" || v == "GameOver" || v == "GameWin";
}
bool IsCue(const json& v) { return v.is_number_integer() && v >= 0 && v <= 4; }
bool IsBool(const json& v) { return v.is_boolean(); }
bool IsWhole(const json& v) { return v.is_number_integer(); }
bool IsPositiveWhole(const json& v) { return v.is_number_integer() && v > 0; }
bool IsLevel(const json& v) { return v == "info" || v == "warning" || v == "error"; }
bool IsResult(const json& v) { return v == "win" || v == "loss"; }
bool IsDuration(const json& v) { return v.is_number() && v > 0; }
bool IsReason(const json& v) { return v == "duration reached" || v == "matches reached" || v == "quit"; }

const std::map<std::string, std::vector<std::pair<const char*, FieldCheck>>>& EventFields() {
    static const std::map<std::string, std::vector<std::pair<const char*, FieldCheck>>> fields = {
        {"state", {{"state", IsGameState}}},
        {"action", {{"who", IsWho}, {"action", IsAction}}},
        {"sound", {{"name", IsText}, {"source", IsText}}},
        {"music", {{"name", IsText}}},
        {"popup", {{"text", IsText}}},
        {"cue", {{"index", IsCue}}},
        {"launch", {{"kind", IsKind}, {"caster", IsWho}}},
        {"land", {{"kind", IsKind}, {"caster", IsWho}, {"hit", IsBool}}},
        {"damage", {{"who", IsWho}, {"amount", IsPositiveWhole}, {"health", IsWhole}}},
        {"boss", {}},
        {"log", {{"level", IsLevel}, {"text", IsText}}},
        {"match", {{"result", IsResult}, {"duration", IsDuration}}},
        {"end", {{"reason", IsReason}}},
    };
    return fields;
}

// Parses a trace, line by line; every problem found is added to `problems` with its line.
std::vector<json> ParseTrace(const std::string& text, std::vector<std::string>& problems) {
    std::vector<json> events;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    double lastT = 0;
    int64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++n;
        auto problem = [&](const std::string& what) { problems.push_back("line " + std::to_string(n) + ": " + what); };
        json j;
        try {
            j = json::parse(line);
        } catch (const json::exception& e) {
            problem(std::string("not JSON: ") + e.what());
            continue;
        }
        if (!j.is_object()) {
            problem("not an object");
            continue;
        }
        if (!events.empty() && events.back()["ev"] == "end") problem("a line after the end");
        if (!j.contains("t") || !j["t"].is_number() || !j.contains("gt") || !j["gt"].is_number() ||
            !j.contains("frame") || !j["frame"].is_number_integer() || !j.contains("ev") || !j["ev"].is_string()) {
            problem("lacks t, gt, frame or ev: " + line);
            continue;
        }
        const double t = j["t"];
        const int64_t frame = j["frame"];
        if (t < lastT || frame < lastFrame) problem("goes back in time");
        if (j["gt"].get<double>() > t + 1e-3) problem("game time ahead of real time without any pause");
        lastT = t;
        lastFrame = frame;
        const auto kind = EventFields().find(j["ev"]);
        if (kind == EventFields().end()) {
            problem("unknown event " + j["ev"].dump());
            continue;
        }
        for (const auto& [key, check] : kind->second)
            if (!j.contains(key) || !check(j[key])) problem(std::string("bad or missing '") + key + "': " + line);
        events.push_back(std::move(j));
    }
    return events;
}

int CountOf(const std::vector<json>& events, const std::string& ev, const char* key = nullptr, const json& value = {}) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const json& e) {
        return e["ev"] == ev && (!key || e[key] == value);
    }));
}

std::string FirstLines(const std::vector<std::string>& problems) {
    std::string s;
    for (size_t i = 0; i < problems.size() && i < 5; ++i) s += problems[i] + "\n";
    return s;
}

bool OneLine(const std::string& s) { return !s.empty() && s.back() == '\n' && std::count(s.begin(), s.end(), '\n') == 1; }

}  // namespace

// Twenty matches of the automatic player: a clean exit, both results, every kind of event with
// its fields, and the run stops at the twentieth end.
TEST_F(HeadlessRunTest, AutoplayedMatchesTraceEveryEventWithItsFields) {
    const RunResult r = Run("--headless --autoplay --matches 20 --seed 1 --trace trace.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> problems;
    const std::vector<json> events = ParseTrace(ReadFile(Path("trace.jsonl")), problems);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first:\n" << FirstLines(problems);

    std::set<std::string> kinds;
    for (const json& e : events) kinds.insert(e["ev"].get<std::string>());
    for (const auto& [kind, fields] : EventFields()) EXPECT_TRUE(kinds.count(kind)) << "no '" << kind << "' event";

    EXPECT_EQ(CountOf(events, "match"), 20);
    EXPECT_EQ(events.back()["ev"], "end");
    EXPECT_EQ(events.back()["reason"], "matches reached");
    EXPECT_GT(CountOf(events, "match", "result", "win"), 0);
    EXPECT_GT(CountOf(events, "match", "result", "loss"), 0);
    ASSERT_FALSE(events.empty());
    // Nothing is traced after the frame of the last end.
    const auto lastMatch = std::find_if(events.rbegin(), events.rend(), [](const json& e) { return e["ev"] == "match"; });
    for (auto it = events.rbegin(); it != lastMatch; ++it) EXPECT_EQ((*it)["frame"], (*lastMatch)["frame"]);
    // Every projectile lands, but those still in the air when the run stopped.
    const int inFlight = CountOf(events, "launch") - CountOf(events, "land");
    EXPECT_GE(inFlight, 0);
    EXPECT_LE(inFlight, 2);
    // The monster's sounds come from its own source, which the boss phase leaves to the ear.
    EXPECT_GT(CountOf(events, "sound", "name", "Monster_1_Attack"), 0);
    for (const json& e : events) {
        if (e["ev"] == "sound" && e["name"].get<std::string>().rfind("Monster_1_", 0) == 0) {
            EXPECT_EQ(e["source"], "Monster");
        }
    }
}

// The same command twice writes the same bytes; another seed plays another game.
TEST_F(HeadlessRunTest, SameCommandWritesTheSameTraceByteForByte) {
    const std::string args = "--headless --autoplay --matches 20 --seed 1 --trace ";
    ASSERT_EQ(Run(args + "a.jsonl").status, 0);
    ASSERT_EQ(Run(args + "b.jsonl").status, 0);
    ASSERT_EQ(Run("--headless --autoplay --matches 20 --seed 2 --trace c.jsonl").status, 0);
    const std::string a = ReadFile(Path("a.jsonl")), b = ReadFile(Path("b.jsonl")), c = ReadFile(Path("c.jsonl"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "traces differ (" << a.size() << " and " << b.size() << " bytes)";
    EXPECT_NE(a, c);
}

// The trace's last line says why the run stopped, so a trace cut short reads as unfinished.
TEST_F(HeadlessRunTest, TraceEndsWithTheReasonTheRunStopped) {
    Write("quit.txt", "0.5 click btnStart\n3 tap Escape\n");  // Escape quits during a match
    struct Case {
        const char* args;
        const char* reason;
    } cases[] = {
        {"--duration 2", "duration reached"},
        {"--autoplay --matches 1", "matches reached"},
        {"--script quit.txt", "quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(Run(std::string("--headless --seed 4 --trace t.jsonl ") + c.args).status, 0);
        std::vector<std::string> problems;
        const std::vector<json> events = ParseTrace(ReadFile(Path("t.jsonl")), problems);
        EXPECT_TRUE(problems.empty()) << FirstLines(problems);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(CountOf(events, "end"), 1);
        EXPECT_EQ(events.back()["ev"], "end");
        EXPECT_EQ(events.back()["reason"], c.reason);
    }
}

// A trace that cannot be written fails the run with one line naming the file and the reason;
// an existing trace is kept until the run's own checks have passed.
TEST_F(HeadlessRunTest, TraceWriteFailuresFailTheRun) {
    if (fs::exists("/dev/full")) {
        const RunResult r = Run("--headless --autoplay --matches 1 --seed 1 --trace /dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("duel: cannot write the trace file /dev/full: No space left on device\n"),
                  std::string::npos)
            << r.err;
    }
    // A reader that goes away: the run stops at once and says so.
    const std::string piped = "cd '" + Path("").string() + "' && { timeout 60 '" DUEL_BINARY_DIR
                              "/duel' --headless --autoplay --matches 1000 --seed 1 --trace - 2> err.txt; "
                              "echo $? > rc.txt; } | head -c 1 > /dev/null";
    ASSERT_EQ(std::system(piped.c_str()), 0);
    EXPECT_EQ(ReadFile(Path("rc.txt")), "1\n");
    EXPECT_NE(ReadFile(Path("err.txt")).find("duel: cannot write the trace on standard output: Broken pipe\n"),
              std::string::npos)
        << ReadFile(Path("err.txt"));

    Write("old.jsonl", "{\"ev\":\"kept\"}\n");
    Write("bad.txt", "0.5 jump W\n");
    EXPECT_EQ(Run("--headless --script bad.txt --trace old.jsonl").status, 2);
    EXPECT_EQ(ReadFile(Path("old.jsonl")), "{\"ev\":\"kept\"}\n");
    const RunResult unwritable = Run("--headless --duration 1 --trace no_such_folder/t.jsonl");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(OneLine(unwritable.err)) << unwritable.err;
    EXPECT_NE(unwritable.err.find("no_such_folder/t.jsonl: No such file or directory"), std::string::npos)
        << unwritable.err;
}

TEST_F(HeadlessRunTest, BadArgumentsExitTwoWithOneLineNamingTheArgument) {
    struct Case {
        const char* args;
        const char* named;
    } cases[] = {
        {"--headless --bogus", "--bogus"},
        {"--headless --skill 2", "--skill"},
        {"--headless --skill", "--skill"},
        {"--headless --dt 0", "--dt"},
        {"--headless --seed -4", "--seed"},
        {"--headless --matches 0", "--matches"},
        {"--headless --duration soon", "--duration"},
        {"--headless --trace", "--trace"},
        {"--headless --screenshot shot.png", "--at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(OneLine(r.err)) << "stderr: " << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << "stderr: " << r.err;
        EXPECT_TRUE(r.out.empty()) << "stdout: " << r.out;
    }
}

TEST_F(HeadlessRunTest, ScriptWithABadLineExitsTwoNamingTheLine) {
    struct Case {
        const char* name;
        const char* script;
        const char* named;
    } cases[] = {
        {"unknown command", "# warm-up\n0.5 click btnStart\n1.0 jump W\n", "line 3"},
        {"unknown key", "0.5 click btnStart\n\n\n2.0 tap Shift\n", "line 4"},
        {"time not a number", "soon tap W\n", "line 1"},
        {"click without a name", "0.5 tap D\n0.7 click\n", "line 2"},
        {"command without a key", "# a\n# b\n0.5 press\n", "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("bad.txt", c.script);
        const RunResult r = Run("--headless --script bad.txt");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(OneLine(r.err)) << "stderr: " << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << "stderr: " << r.err;
    }
    // A folder is not an empty script.
    fs::create_directories(Path("scripts"));
    const RunResult folder = Run("--headless --script scripts");
    EXPECT_EQ(folder.status, 2);
    EXPECT_TRUE(OneLine(folder.err)) << "stderr: " << folder.err;
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << "stderr: " << folder.err;
    const RunResult missing = Run("--headless --script no_such_script.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(OneLine(missing.err)) << "stderr: " << missing.err;
    EXPECT_NE(missing.err.find("no_such_script.txt"), std::string::npos) << "stderr: " << missing.err;
}

// Bytes of a script that are not UTF-8 or are terminal controls reach neither the trace nor the
// terminal raw: the trace stays JSON that a strict reader takes.
TEST_F(HeadlessRunTest, OutsideBytesReachTheTraceEscaped) {
    Write("odd.txt", "\xEF\xBB\xBF# a byte-order mark first\n0.5 click bt\xffn\x1b[2J\n");
    const RunResult r = Run("--headless --script odd.txt --duration 1 --trace t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> problems;
    const std::vector<json> events = ParseTrace(ReadFile(Path("t.jsonl")), problems);
    EXPECT_TRUE(problems.empty()) << FirstLines(problems);
    EXPECT_EQ(CountOf(events, "log", "text", "Input script line 2: no scene object named 'bt\\xffn\\x1b[2J' to click"), 1);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
}

// A script that clicks start and strikes on a steady beat plays a match: keys before the match
// do nothing, each tap during it is a strike in the frame after it, and the duel's rules show in
// the landings (a hero that never dodges takes every strike and no arrow).
TEST_F(HeadlessRunTest, ScriptedClicksAndKeysPlayAMatch) {
    std::string script = "# strike on every beat\n0.2 tap D\n0.5 click btnStart\n";
    std::vector<double> taps;
    for (int i = 0; i < 30; ++i) {
        const double t = 2.0 + 0.9 * i;
        taps.push_back(t);
        script += std::to_string(t) + " tap D\n";
    }
    Write("play.txt", script);
    const RunResult r = Run("--headless --script play.txt --duration 32 --seed 3 --trace trace.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> problems;
    const std::vector<json> events = ParseTrace(ReadFile(Path("trace.jsonl")), problems);
    EXPECT_TRUE(problems.empty()) << FirstLines(problems);

    const auto playing = std::find_if(events.begin(), events.end(),
                                      [](const json& e) { return e["ev"] == "state" && e["state"] == "Playing"; });
    ASSERT_NE(playing, events.end()) << "the click did not start a match";
    const double start = (*playing)["t"];
    EXPECT_GT(start, 0.5);
    EXPECT_LT(start, 2.0);

    constexpr double kFrame = 1.0 / 60.0;
    int strikes = 0;
    for (const json& e : events) {
        if (e["ev"] == "action" && e["who"] == "Hero") {
            ++strikes;
            const double t = e["t"];
            EXPECT_GE(t, start) << "a key acted before the match";
            EXPECT_EQ(e["action"], "Attack");
            const bool afterTap = std::any_of(taps.begin(), taps.end(), [&](double tap) {
                return t >= tap - 1e-3 && t <= tap + 2 * kFrame;
            });
            EXPECT_TRUE(afterTap) << "a strike at " << t << " that no tap asked for";
        }
        if (e["ev"] == "land" && e["caster"] == "Monster") {
            EXPECT_EQ(e["hit"], e["kind"] == "Straight") << e.dump();
        }
    }
    EXPECT_GE(strikes, 10);
    EXPECT_GT(CountOf(events, "land", "caster", "Hero"), 0);
    EXPECT_GT(CountOf(events, "damage", "who", "Monster"), 0);
    EXPECT_GT(CountOf(events, "damage", "who", "Hero"), 0);
}
