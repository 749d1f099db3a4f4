// The trace writer on its own: every line is valid UTF-8 JSON whatever text the events carry,
// the end record comes last, and a stream that refuses a line fails the trace.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MatchWatcher.h"
#include "app/TraceWriter.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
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
    {
        const bool echo = eng::Log::Echo();
        eng::Log::SetEcho(false);
        TraceWriter trace(out, watcher);
        for (const Case& c : cases) eng::Log::Info(c.text);
        trace.End("quit");
        eng::Log::Info("after the end");
        eng::Log::SetEcho(echo);
    }
    const std::vector<nlohmann::json> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines[i]["text"], cases[i].read) << i;
    EXPECT_EQ(lines.back()["ev"], "end");
    EXPECT_EQ(lines.back()["reason"], "quit");
}

TEST_F(TraceWriterTest, AStreamThatRefusesALineFailsTheTrace) {
    FullAfter buffer(150);
    std::ostream out(&buffer);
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
