// The trace writer on its own: every line is valid UTF-8 JSON whatever text the events carry,
// the end record comes last, and a stream that refuses a line fails the trace.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MatchWatcher.h"
#include "app/StreamTextOut.h"
#include "app/TraceWriter.h"
#include "Scripts/Core/GameEvents.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/text/SafeText.h"

namespace {

std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(eng::IsValidUtf8(line)) << line;
        out.push_back(nlohmann::json::parse(line));  // throws on a line a strict reader refuses
    }
    return out;
}

// Takes `room` bytes, then refuses every write, as a full disk does.
class FullAfter : public std::streambuf {
public:
    explicit FullAfter(size_t room) : room_(room) {}

private:
    int_type overflow(int_type c) override {
        if (room_ == 0) return traits_type::eof();
        --room_;
        return c;
    }
    size_t room_;
};

struct TraceWriterTest : ::testing::Test {
    eng::HeadlessRunner runner;
    MatchWatcher watcher;
};

}  // namespace

TEST_F(TraceWriterTest, EveryLineIsValidJsonWhateverTheTextHolds) {
    struct Case {
        std::string text, read;  // what was logged, what a JSON reader gets back
    } cases[] = {
        {"plain", "plain"},
        {"\xe9\x97\xad\xe4\xb8\x8a\xe7\x9c\xbc\xe7\x9d\x9b", "\xe9\x97\xad\xe4\xb8\x8a\xe7\x9c\xbc\xe7\x9d\x9b"},
        {"quote \" back \\ tab \t nl \n", "quote \" back \\ tab \t nl \n"},
        {std::string("nul \0 esc \x1b", 11), std::string("nul \0 esc \x1b", 11)},
        {"bad \xff\xfe end", "bad \xef\xbf\xbd\xef\xbf\xbd end"},  // each stray byte a U+FFFD
        {"cut \xe9\x97", "cut \xef\xbf\xbd\xef\xbf\xbd"},
    };
    std::ostringstream out;
    StreamTextOut outText(out);
    {
        const bool echo = eng::Log::Echo();
        eng::Log::SetEcho(false);
        TraceWriter trace(outText, watcher);
        for (const Case& c : cases) GameEvents::Current().popupShown(c.text);
        // The log hands its listeners lines with their control bytes written out already.
        eng::Log::Info("esc \x1b]0;title\x07 end");
        trace.End("quit");
        eng::Log::Info("after the end");
        eng::Log::SetEcho(echo);
    }
    const std::vector<nlohmann::json> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines[i]["text"], cases[i].read) << i;
    EXPECT_EQ(lines[std::size(cases)]["text"], "esc \\x1b]0;title\\x07 end");
    EXPECT_EQ(lines.back()["ev"], "end");
    EXPECT_EQ(lines.back()["reason"], "quit");
}

// Past 2^19 s a float cannot tell one frame from the next; the trace reads the double clocks.
TEST_F(TraceWriterTest, TimesStayExactAfterALongRun) {
    eng::Time::Reset(1 << 20);  // about twelve days of play
    std::ostringstream out;
    StreamTextOut outText(out);
    {
        const bool echo = eng::Log::Echo();
        eng::Log::SetEcho(false);
        TraceWriter trace(outText, watcher);
        for (int i = 0; i < 4; ++i) {
            runner.Step();
            GameEvents::Current().popupShown("frame");
        }
        eng::Log::SetEcho(echo);
    }
    const std::vector<nlohmann::json> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GT(lines[i]["t"].get<double>(), lines[i - 1]["t"].get<double>()) << i;
        EXPECT_GT(lines[i]["gt"].get<double>(), lines[i - 1]["gt"].get<double>()) << i;
    }
    EXPECT_NEAR(lines[3]["t"].get<double>() - lines[0]["t"].get<double>(), 3 * runner.Dt(), 1e-4);
}

TEST_F(TraceWriterTest, AStreamThatRefusesALineFailsTheTrace) {
    FullAfter buffer(150);
    std::ostream stream(&buffer);
    StreamTextOut out(stream);
    const bool echo = eng::Log::Echo();
    eng::Log::SetEcho(false);
    TraceWriter trace(out, watcher);
    eng::Log::Info("first");
    EXPECT_FALSE(trace.Failed());
    EXPECT_EQ(trace.LinesWritten(), 1u);
    for (int i = 0; i < 5; ++i) eng::Log::Info("more than the room left");
    eng::Log::SetEcho(echo);
    EXPECT_TRUE(trace.Failed());
    EXPECT_FALSE(trace.Failure().empty());
    EXPECT_EQ(trace.LinesWritten(), 1u);
}
