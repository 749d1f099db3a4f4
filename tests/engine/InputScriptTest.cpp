// The headless input script: parsing with line-numbered errors, playback timing through the
// real frame loop, and clicks of buttons by object name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"

using namespace eng;

TEST(InputScriptParse, GoodScriptsGiveTheirCommandsSortedByTime) {
    // A key command leaves the object name empty, and a click carries KeyCode::None, so both kinds
    // fit one row.
    struct Expect {
        float time;
        ScriptAction action;
        KeyCode key;
        std::string object;
        // Counted from 1 in the script text, with blank and comment lines included, not by place
        // after sorting.
        int line;
    };
    struct Case {
        const char* name;
        const char* text;
        std::vector<Expect> commands;
    };
    const std::vector<Case> cases = {
        {"empty text", "", {}},
        {"only comments and blanks", "# a script\n\n   \n\t# more\n", {}},
        {"each command",
         "0 press W\n0.5 release W\n1 tap Space\n2.25 click btnStart\n",
         {{0, ScriptAction::Press, KeyCode::W, "", 1},
          {0.5f, ScriptAction::Release, KeyCode::W, "", 2},
          {1, ScriptAction::Tap, KeyCode::Space, "", 3},
          {2.25f, ScriptAction::Click, KeyCode::None, "btnStart", 4}}},
        {"comments after commands, blanks around words, CRLF lines",
         "  1.5   tap   Escape   # quit\r\n3 press a#lower-case letter\r\n",
         {{1.5f, ScriptAction::Tap, KeyCode::Escape, "", 1}, {3, ScriptAction::Press, KeyCode::A, "", 2}}},
        {"out of order: sorted by time, file order kept for equal times",
         "2 tap D\n1 press A\n1 release A\n0 click goFail\n",
         {{0, ScriptAction::Click, KeyCode::None, "goFail", 4},
          {1, ScriptAction::Press, KeyCode::A, "", 2},
          {1, ScriptAction::Release, KeyCode::A, "", 3},
          {2, ScriptAction::Tap, KeyCode::D, "", 1}}},
        {"an object name is the rest of the line", "4 click Start Button\n",
         {{4, ScriptAction::Click, KeyCode::None, "Start Button", 1}}},
        {"last line without a newline", "1e-1 tap S", {{0.1f, ScriptAction::Tap, KeyCode::S, "", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<InputScript> script = InputScript::Parse(c.text, &error);
        // Stops the test here on a failed parse, since the next line reads through the optional.
        ASSERT_TRUE(script) << error;
        const auto& got = script->Commands();
        // The sizes must agree before the loop, which uses one index for both vectors.
        ASSERT_EQ(got.size(), c.commands.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].time, c.commands[i].time) << i;
            EXPECT_EQ(got[i].action, c.commands[i].action) << i;
            EXPECT_EQ(got[i].key, c.commands[i].key) << i;
            EXPECT_EQ(got[i].objectName, c.commands[i].object) << i;
            EXPECT_EQ(got[i].line, c.commands[i].line) << i;
        }
    }
}

// The whole message is compared, so a change of wording in the parser has to be made here too.
TEST(InputScriptParse, BadLinesNameTheirLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A line is checked from left to right: time, command, then key or object. So "press W"
    // complains about the time 'press', not about a missing one. Commands are case-sensitive
    // ('Press' is unknown) although key letters are not. "nan" is refused as no number, while -1
    // is a number and gets its own message.
    const Case cases[] = {
        {"press W\n", "line 1: time 'press' is not a number of seconds"},
        {"0 tap W\n\n# fine so far\nx1 tap W\n", "line 4: time 'x1' is not a number of seconds"},
        {"1s tap W\n", "line 1: time '1s' is not a number of seconds"},
        {"-1 tap W\n", "line 1: time '-1' is negative"},
        {"nan tap W\n", "line 1: time 'nan' is not a number of seconds"},
        {"0 tap W\n1\n", "line 2: missing command after the time (press, release, tap or click)"},
        {"1 hold W\n", "line 1: unknown command 'hold' (expected press, release, tap or click)"},
        {"1 Press W\n", "line 1: unknown command 'Press' (expected press, release, tap or click)"},
        {"1 press\n", "line 1: 'press' needs a key (a letter, Space or Escape)"},
        {"1 tap # the key is in the comment W\n", "line 1: 'tap' needs a key (a letter, Space or Escape)"},
        {"0 tap W\n1 release Shift\n", "line 2: unknown key 'Shift' (a letter, Space or Escape)"},
        {"1 press W D\n", "line 1: unexpected 'D' after the key"},
        {"1 click\n", "line 1: 'click' needs the name of a scene object"},
        {"1 click   # nobody\n", "line 1: 'click' needs the name of a scene object"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the case before cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Whatever bytes a script holds, its error is one line: controls and broken UTF-8 escaped, a
// huge word cut.
TEST(InputScriptParse, ErrorsShowTheScriptsBytesEscapedOnOneLine) {
    // The text is a std::string because one case holds a zero byte, where a plain C string would
    // end.
    struct Case {
        std::string text;
        const char* error;
    };
    // The doubled backslashes expect visible text: the single byte 0x1b must come out as the four
    // characters \x1b. In the PNG case the carriage return ends the word and does not show up in
    // the message.
    const Case cases[] = {
        {"1 tap \x1b]0;pwned\x07\n", "line 1: unknown key '\\x1b]0;pwned\\x07' (a letter, Space or Escape)"},
        {"1 tap \xff\xfe\n", "line 1: unknown key '\\xff\\xfe' (a letter, Space or Escape)"},
        {std::string("1 \0\x01\x02 W\n", 9), "line 1: unknown command '\\x00\\x01\\x02' (expected press, release, tap or click)"},
        {"\x89PNG\r\n", "line 1: time '\\x89PNG' is not a number of seconds"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The word is five million letters long. The message must still show how it begins, yet stay
    // under 300 bytes in all.
    EXPECT_FALSE(InputScript::Parse("1 tap " + std::string(5'000'000, 'K') + "\n", &error));
    EXPECT_LT(error.size(), 300u);
    EXPECT_NE(error.find("unknown key 'KKK"), std::string::npos) << error.substr(0, 200);
}

// A byte-order mark is not part of the first line's time.
TEST(InputScriptParse, AByteOrderMarkAtTheStartIsSkipped) {
    std::string error;
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows;
    // joined, the 0 of "0.5" would become part of the escape.
    std::optional<InputScript> script = InputScript::Parse("\xEF\xBB\xBF" "0.5 tap W\n", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Commands().size(), 1u);
    EXPECT_EQ(script->Commands()[0].key, KeyCode::W);
    // Only at the start.
    EXPECT_FALSE(InputScript::Parse("0.5 tap W\n\xEF\xBB\xBF" "1 tap W\n", &error));
}

// Load puts the path in front of the parser's own message, so a bad line is reported with both its
// file and its line number.
TEST(InputScriptParse, LoadReadsAFileAndNamesAMissingOne) {
    std::string error;
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::string missing = (dir / "duel-no-such-script.txt").string();
    EXPECT_FALSE(InputScript::Load(missing, &error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;

    std::string path = (dir / "duel-input-script-test.txt").string();
    {
        // The inner scope closes the stream, so the text is on disk before Load opens the file.
        std::ofstream out(path);
        out << "0.5 tap W\n2 bogus\n";
    }
    EXPECT_FALSE(InputScript::Load(path, &error));
    EXPECT_EQ(error, path + ": line 2: unknown command 'bogus' (expected press, release, tap or click)");
    {
        // Opening the file again for writing empties it, so the bad second line is gone and the
        // same path now loads with one command.
        std::ofstream out(path);
        out << "0.5 tap W\n";
    }
    std::optional<InputScript> script = InputScript::Load(path, &error);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->Commands().size(), 1u);
    std::filesystem::remove(path);

    // A folder is no script (it would read as an empty one).
    EXPECT_FALSE(InputScript::Load(dir.string(), &error));
    EXPECT_EQ(error, dir.string() + " is a folder, not an input script");
}

namespace {

// Notes the frames in which keys went down and up.
class EdgeLog : public Behaviour<EdgeLog> {
public:
    // One entry per edge, such as "2 down A": the frame number, the direction, the key. Within a
    // frame the order is W, A, Space, with down before up for the same key.
    std::vector<std::string> seen;
    void Step() override {
        for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::Space}) {
            std::string f = std::to_string(Time::FrameCount());
            if (Input::GetKeyDown(k)) seen.push_back(f + " down " + std::string(KeyName(k)));
            if (Input::GetKeyUp(k)) seen.push_back(f + " up " + std::string(KeyName(k)));
        }
    }
};

// Parses the text, makes it the engine's input source and adds an object that logs key edges. The
// returned log belongs to the runner's scene, so it is good only while the runner lives. A second
// call on the same runner replaces the source.
EdgeLog& PlayScript(HeadlessRunner& runner, const char* text) {
    std::string error;
    std::optional<InputScript> script = InputScript::Parse(text, &error);
    EXPECT_TRUE(script) << error;
    // The script source is handed Button::ClickObject as its way to carry out click commands; the
    // keys reach EdgeLog through Input.
    runner.GetEngine().Get<Input>().SetSource(std::make_unique<ScriptInputSource>(std::move(*script), Button::ClickObject));
    return runner.GetScene().CreateObject("log").AddComponent<EdgeLog>();
}

}  // namespace

TEST(InputScriptPlayback, EachCommandFiresInTheFirstFrameWhoseRealTimeReachesIt) {
    struct Case {
        const char* name;
        float dt;
        const char* text;
        // Must reach the last expected edge. A tap's release comes one frame after its press, so
        // 0.6 s at 0.25 s a frame needs 4 frames: down in 3, up in 4.
        int frames;
        std::vector<std::string> expected;
    };
    // With 0.1 s frames, frame 1 is at 0.1 s and already past the press at 0. The tap at 0.15
    // waits for frame 2 (0.2 s) and lifts in frame 3, and the release at 0.5 falls in frame 5.
    // With sixtieths, rounding in the summed clock must not push the 1 s command on to frame 61.
    const std::vector<Case> cases = {
        {"tenths", 0.1f, "0 press W\n0.5 release W\n0.15 tap A\n", 7,
         {"1 down W", "2 down A", "3 up A", "5 up W"}},
        {"sixtieths: 1 s is frame 60", 1.0f / 60, "1 tap Space\n2 press W\n", 121,
         {"60 down Space", "61 up Space", "120 down W"}},
        {"pause does not matter: real time", 0.25f, "0.6 tap W\n", 4, {"3 down W", "4 up W"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRunner runner(c.dt);
        // Scaled time stands still in every case, so a script timed by it would never get past its
        // commands at 0.
        Time::SetTimeScale(0);
        EdgeLog& log = PlayScript(runner, c.text);
        runner.StepFrames(c.frames);
        EXPECT_EQ(log.seen, c.expected);
        // The cast holds because PlayScript installed exactly this type. Finished shows that no
        // command is left waiting after the last frame.
        EXPECT_TRUE(static_cast<ScriptInputSource*>(runner.GetEngine().Get<Input>().Source())->Finished());
    }
}

TEST(InputScriptPlayback, ClickFindsTheButtonByNameAndWarnsWhenItCannot) {
    HeadlessRunner runner(0.1f);
    Scene& scene = runner.GetScene();
    int starts = 0, fails = 0;
    scene.CreateObject("btnStart").AddComponent<Button>().onClick.AddHandler([&] { ++starts; });
    SceneObject& goFail = scene.CreateObject("goFail");
    goFail.AddComponent<Button>().onClick.AddHandler([&] { ++fails; });
    // The object can still be found by name, so its click must give the "takes no clicks now"
    // warning and not the one for a missing object.
    goFail.SetActive(false);
    // Exists but has no Button, which is the third way a click can fail.
    scene.CreateObject("frog");

    LogCapture log;
    // At 0.1 s a frame, the commands fall in frames 2, 3, 3, 4 and 5. The steps of 1, 1 and 3
    // frames below stop just before the first click, just after it, and after the last.
    PlayScript(runner, "0.2 click btnStart\n0.3 click nobody\n0.3 click frog\n0.4 click goFail\n0.5 click btnStart\n");
    runner.StepFrames(1);
    EXPECT_EQ(starts, 0);
    runner.StepFrames(1);
    EXPECT_EQ(starts, 1) << "clicked in the frame at 0.2 s";
    runner.StepFrames(3);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(fails, 0) << "a hidden button takes no click";
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Input script line 2: no scene object named 'nobody' to click"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Input script line 3: 'frog' has no button to click"));
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "Input script line 4: the button on 'goFail' takes no clicks now (inactive or not interactable)"));
    // Exactly three: one for each failed click and none for the two that worked.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3);

    // A name that is not UTF-8 reaches the log escaped.
    log.Clear();
    // The new script counts its lines from 1 again. Real time is already past 0, so its click
    // fires in the very next frame.
    PlayScript(runner, "0 click bt\xffn\x1b[2J\n");
    runner.StepFrames(1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Input script line 1: no scene object named 'bt\\xffn\\x1b[2J' to click"));
}
