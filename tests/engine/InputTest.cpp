// Keys, mouse, scroll and touches through the real frame loop: what each frame sees after
// events are queued before its poll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

using namespace eng;

namespace {

// Writes what its per-frame step sees of one key: d (went down), h (held), u (went up), - (none).
class KeyProbe : public Behaviour<KeyProbe> {
public:
    // The key to watch; a test that wants another one sets it before the first frame.
    KeyCode key = KeyCode::W;
    // One entry per frame, so entry 0 belongs to frame 1.
    std::vector<std::string> seen;
    void Step() override {
        std::string s;
        if (Input::GetKeyDown(key)) s += 'd';
        if (Input::GetKey(key)) s += 'h';
        if (Input::GetKeyUp(key)) s += 'u';
        // A quiet frame still adds an entry; without it the later entries would slip out of line
        // with their frames.
        seen.push_back(s.empty() ? "-" : s);
    }
};

// One key event of a case. Events of the same frame are queued in the order they are listed, which
// decides between a tap and a release followed by a new press.
struct Queued {
    int frame;  // 1-based: queued before this frame's poll
    bool down;
};

// The length of the expected list also sets how many frames the case runs.
struct KeyCase {
    const char* name;
    std::vector<Queued> events;
    std::vector<std::string> expected;  // per frame
};

}  // namespace

TEST(InputKeys, DownHeldAndUpFollowThePollOfEachFrame) {
    // A release that arrives in the same poll as its press is held back one frame, so a step
    // always gets to see the key down: "dh", then "u". Pressing again in that same poll cancels
    // the held-back release. Pressing in the next frame instead lets the release go first, so that
    // frame shows all three: "dhu".
    const std::vector<KeyCase> cases = {
        {"press then release two frames later", {{1, true}, {3, false}}, {"dh", "h", "u", "-"}},
        {"press and release before one poll is a tap", {{1, true}, {1, false}}, {"dh", "u", "-", "-"}},
        {"a second press while held is ignored", {{1, true}, {2, true}}, {"dh", "h", "h", "h"}},
        {"a release of a key not held is ignored", {{2, false}}, {"-", "-", "-", "-"}},
        {"release and press again in one poll", {{1, true}, {2, false}, {2, true}}, {"dh", "dhu", "h", "h"}},
        {"pressed again after a tap stays held", {{1, true}, {1, false}, {1, true}}, {"dh", "h", "h", "h"}},
        {"a tap followed by a press next frame", {{1, true}, {1, false}, {2, true}}, {"dh", "dhu", "h", "h"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runner for each case, so that no held key or delayed release carries over.
        HeadlessRunner runner;
        Input& input = runner.GetEngine().Get<Input>();
        KeyProbe& probe = runner.GetScene().CreateObject("probe").AddComponent<KeyProbe>();
        for (int frame = 1; frame <= static_cast<int>(c.expected.size()); ++frame) {
            for (const Queued& q : c.events)
                if (q.frame == frame) input.QueueKey(KeyCode::W, q.down);
            // The poll happens inside this step, so events queued just above are seen by the probe
            // in the same frame.
            runner.Step();
        }
        EXPECT_EQ(probe.seen, c.expected);
    }
}

// Button 0 goes down and up before one poll and is treated as a key tap: down in the first frame,
// up in the second. Key A, queued alongside it, simply stays held.
TEST(InputKeys, KeysAreIndependentAndMouseButtonsFollowTheSameRule) {
    HeadlessRunner runner;
    Input& input = runner.GetEngine().Get<Input>();
    input.QueueKey(KeyCode::A, true);
    input.QueueMouseButton(0, true);
    input.QueueMouseButton(0, false);
    runner.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0)) << "mouse buttons are key codes too";
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    runner.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

namespace {

// Presses Space in frame 2 and lets it go in frame 4, noting the clocks it saw.
class FrameSource : public InputSource {
public:
    // Both pointers refer to vectors owned by the test, which still reads them after Input has
    // taken the source. They must be set before the first frame, since Feed writes through them
    // unchecked.
    std::vector<uint64_t>* frames;
    std::vector<float>* times;
    // Keys queued here count in the same frame's poll: Space queued in frame 2 reads as down in
    // frame 2.
    void Feed(Input& input) override {
        frames->push_back(Time::FrameCount());
        times->push_back(Time::RealTime());
        if (Time::FrameCount() == 2) input.QueueKey(KeyCode::Space, true);
        if (Time::FrameCount() == 4) input.QueueKey(KeyCode::Space, false);
    }
};

}  // namespace

TEST(InputSources, TheSourceIsFedOncePerFrameAfterTheClocksAdvanced) {
    HeadlessRunner runner(0.25f);
    std::vector<uint64_t> frames;
    std::vector<float> times;
    auto source = std::make_unique<FrameSource>();
    source->frames = &frames;
    source->times = &times;
    // Ownership passes to Input here and the local pointer is left empty, so the fields are filled
    // in beforehand.
    runner.GetEngine().Get<Input>().SetSource(std::move(source));
    KeyProbe& probe = runner.GetScene().CreateObject("probe").AddComponent<KeyProbe>();
    probe.key = KeyCode::Space;
    runner.StepFrames(5);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    // Exact comparison works because multiples of 0.25 have no rounding error as floats.
    EXPECT_EQ(times, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.25f}));
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"-", "dh", "h", "u", "-"}));
}

TEST(InputAxes, ScrollSumsOneFrameAndMouseMovementIsTracked) {
    HeadlessRunner runner;
    Input& input = runner.GetEngine().Get<Input>();
    // No mouse is reported until a first position has arrived.
    EXPECT_FALSE(Input::MousePresent());

    // Two scrolls before one poll add up: 1 + 2 = 3.
    input.QueueScroll(1);
    input.QueueScroll(2);
    input.QueueMousePosition({100, 50});
    runner.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 3);
    EXPECT_TRUE(Input::MousePresent());
    EXPECT_EQ(Input::MousePosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0) << "the first position is not a movement";

    // Only the last position before the poll counts, measured from the previous frame's (100, 50):
    // 130 - 100 = 30 and 40 - 50 = -10.
    input.QueueMousePosition({110, 45});
    input.QueueMousePosition({130, 40});
    runner.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0) << "the wheel reads only its own frame";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 30);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -10);

    input.QueueScroll(-0.5f);
    runner.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0);
}

// Letters and arrows feed the same axes: W gives +1 and DownArrow -1, which sum to 0, while A
// alone gives -1.
TEST(InputAxes, KeyAxesAndUnknownNames) {
    HeadlessRunner runner;
    Input& input = runner.GetEngine().Get<Input>();
    input.QueueKey(KeyCode::A, true);
    input.QueueKey(KeyCode::W, true);
    input.QueueKey(KeyCode::DownArrow, true);
    runner.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0) << "up and down cancel";

    LogCapture log;
    // An unknown axis reads as 0, and the second call checks that the warning is not repeated.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Jump"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Jump"), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Input axis not known: Jump"), 1) << "warned once, not every frame";
}

TEST(InputTouches, PositionsMovementPhasesAndFingerIds) {
    HeadlessRunner runner;
    Input& input = runner.GetEngine().Get<Input>();
    // Finger ids are arbitrary numbers. The index follows the order of going down, so finger 7
    // comes before finger 3.
    input.QueueTouch(7, {100, 100}, TouchPhase::Began);
    input.QueueTouch(3, {500, 200}, TouchPhase::Began);
    runner.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7) << "in the order the fingers went down";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(500, 200));
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(0, 0));

    // Two moves in one poll merge into one: from (100, 100) to the last position (130, 90) is (30,
    // -10). Finger 3 has no event and turns Stationary.
    input.QueueTouch(7, {110, 100}, TouchPhase::Moved);
    input.QueueTouch(7, {130, 90}, TouchPhase::Moved);
    runner.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(130, 90));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10)) << "movement since the last frame";
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    runner.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));

    // The ending event carries a position of its own, so the last frame can still show movement:
    // 140 - 130 = 10.
    input.QueueTouch(7, {140, 90}, TouchPhase::Ended);
    runner.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "an ended touch shows for one frame";
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 0));
    runner.Step();
    // With finger 7 gone, finger 3 moves from index 1 to 0. A touch must be followed by its finger
    // id, not by its index.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

// The same rule as for a key tap: the end is held back one frame so that Began is seen, and the
// end position (12, 10) shows along with it.
TEST(InputTouches, ATouchThatBeganAndEndedInOnePollEndsTheNextFrame) {
    HeadlessRunner runner;
    Input& input = runner.GetEngine().Get<Input>();
    input.QueueTouch(1, {10, 10}, TouchPhase::Began);
    input.QueueTouch(1, {12, 10}, TouchPhase::Ended);
    runner.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    runner.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(12, 10));
    runner.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputKeyNames, NamesParseBothWaysAndUnknownNamesAreEmpty) {
    struct Case {
        const char* text;
        std::optional<KeyCode> key;
    };
    // Names match in any letter case shown here, and a digit's name is the digit itself. "None" is
    // refused although KeyCode::None exists, so a script cannot name it as a key.
    const Case cases[] = {
        {"W", KeyCode::W},          {"w", KeyCode::W},           {"A", KeyCode::A},
        {"Z", KeyCode::Z},          {"7", KeyCode::Digit7},      {"Space", KeyCode::Space},
        {"Escape", KeyCode::Escape}, {"escape", KeyCode::Escape}, {"UpArrow", KeyCode::UpArrow},
        {"", std::nullopt},         {"WW", std::nullopt},        {"Shift", std::nullopt},
        {"?", std::nullopt},        {"None", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyFromName(c.text), c.key) << "'" << c.text << "'";

    // Starts at 1, leaving out value 0. Every other code needs a name of its own that parses back
    // to it, so a key code added without one fails here.
    for (int k = 1; k < kKeyCodeCount; ++k) {
        auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
}
