// The command line: good combinations and one clear line for every bad argument.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

// Feeds argument lists straight to ParseCommandLine and checks the result it returns, so no
// program is started. A result carries ok(), the parsed options and an error text; the tests look
// at ok() before they rely on either of the others. Good combinations are compared option by
// option, while bad ones run through tables that pair the arguments with text the error must
// contain. Each parse stands alone, so cases can be added or reordered freely.
TEST(CommandLineTest, ReadsEveryOption) {
    // --screenshot and --at have to appear together: either one alone is rejected, so dropping one
    // here would fail the whole parse.
    auto r = ParseCommandLine({"--headless", "--dt", "0.02", "--seed", "7", "--duration", "30", "--matches", "20",
                               "--script", "s.txt", "--autoplay", "--skill", "0.5", "--trace", "-",
                               "--screenshot", "a.png", "--at", "2.5", "--commentary", "--scene", "My.scene.json"});
    // ASSERT ends the test on failure, which keeps the dereferences of duration, matches and
    // screenshotAt below from reading values that were never set.
    ASSERT_TRUE(r.ok()) << r.error;
    const DuelOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_FLOAT_EQ(*o.duration, 30.0f);
    EXPECT_EQ(*o.matches, 20);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_TRUE(o.autoplay);
    EXPECT_FLOAT_EQ(o.skill, 0.5f);
    EXPECT_EQ(o.tracePath, "-");
    EXPECT_EQ(o.screenshotPath, "a.png");
    EXPECT_FLOAT_EQ(*o.screenshotAt, 2.5f);
    EXPECT_TRUE(o.commentary);
    EXPECT_EQ(o.scenePath, "My.scene.json");
}

TEST(CommandLineTest, ReadsTheListeningOptions) {
    // --by-ear needs both --headless and --autoplay, and --audio-out needs --headless plus an end
    // to the run, given here by --matches.
    auto r = ParseCommandLine({"--headless", "--autoplay", "--by-ear", "--audio-out", "mix.wav", "--matches", "2"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.byEar);
    EXPECT_EQ(r.options.audioOutPath, "mix.wav");
    // The .wav ending is matched without regard to case, and --duration serves as the end of the
    // run just as --matches does.
    EXPECT_TRUE(ParseCommandLine({"--headless", "--audio-out", "Mix.WAV", "--duration", "3"}).ok());
    auto plain = ParseCommandLine({"--headless", "--autoplay"});
    EXPECT_FALSE(plain.options.byEar);
    EXPECT_TRUE(plain.options.audioOutPath.empty());
}

TEST(CommandLineTest, DefaultsWhenNothingIsGiven) {
    auto r = ParseCommandLine({});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.options.headless);
    EXPECT_FLOAT_EQ(r.options.dt, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(r.options.skill, 0.8f);
    // An unset seed stays distinct from any number, so a caller can tell that none was asked for.
    EXPECT_FALSE(r.options.seed.has_value());
}

TEST(CommandLineTest, BadArgumentsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        // This is not always an argument that was passed: for a missing partner it is the absent
        // option, as when --screenshot alone must produce an error naming --at.
        const char* mentions;
    } cases[] = {
        {{"--dt"}, "--dt"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "abc"}, "--dt"},
        {{"--dt", "nan"}, "--dt"},
        {{"--dt", "1e-45"}, "--dt"},     // passes "above 0" and would never reach a duration
        {{"--dt", "0.00009"}, "--dt"},
        {{"--dt", "1.5"}, "--dt"},
        {{"--duration", "1e39"}, "--duration"},  // finite as a double, infinite as a float
        {{"--screenshot", "a.png", "--at", "1e39"}, "--at"},
        {{"--duration", "2e19"}, "--duration"},  // the shortest step would no longer move the clock
        {{"--screenshot", "a.png", "--at", "2e9"}, "--at"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "12x"}, "--seed"},
        {{"--duration", "-5"}, "--duration"},
        {{"--matches", "0"}, "--matches"},
        {{"--matches", "2.5"}, "--matches"},
        {{"--skill", "1.5"}, "--skill"},
        {{"--skill"}, "--skill"},
        {{"--script"}, "--script"},
        {{"--scene"}, "--scene"},
        {{"--scene", ""}, "--scene"},
        {{"--trace", ""}, "--trace"},
        {{"--screenshot", "x.png"}, "--at"},
        {{"--at", "1"}, "--screenshot"},
        {{"--bogus"}, "--bogus"},
        {{"--headless", "--by-ear"}, "--autoplay"},
        {{"--autoplay", "--by-ear"}, "--headless"},
        {{"--audio-out"}, "--audio-out"},
        {{"--audio-out", "mix.wav"}, "--headless"},
        {{"--headless", "--audio-out", "mix.mp3", "--duration", "5"}, "--audio-out: 'mix.mp3' does not end in .wav"},
        {{"--headless", "--audio-out", "mix", "--duration", "5"}, "--audio-out"},
        {{"--headless", "--audio-out", ".wav", "--duration", "5"}, "--audio-out"},
        {{"--headless", "--audio-out", "mix.wav"}, "--audio-out needs --duration or --matches"},
        {{"--headless", "--autoplay", "--audio-out", "mix.wav"}, "--audio-out needs --duration or --matches"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        // The text may stand anywhere in the message, so wording can change around it; the rows
        // with longer phrases pin more than the option's name.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // A trailing newline fails too, so line ends are left to whoever prints the error.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    }
}

TEST(CommandLineTest, StepLimitsAreInclusiveAndInTheUsage) {
    // Both ends of the range are accepted, while the table of bad arguments rejects 0.00009 and
    // 1.5 just outside them.
    for (const char* dt : {"0.0001", "1"}) {
        auto r = ParseCommandLine({"--dt", dt});
        EXPECT_TRUE(r.ok()) << dt << ": " << r.error;
    }
    // The lower limit is looked up as literal text, so changing it means changing the usage and
    // this test together.
    EXPECT_NE(UsageText().find("0.0001"), std::string::npos);
}

TEST(CommandLineTest, ErrorsShowOutsideBytesEscapedOnOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* shows;
    } cases[] = {
        {{"--dt", "1\nrm -rf"}, "'1\\nrm -rf'"},
        {{"--bogus\x1b[2J"}, "'--bogus\\x1b[2J'"},
        {{"--seed", "\xff\xfe"}, "'\\xff\\xfe'"},
        {{"--skill", "\xc2\x9b" "31m"}, "'\\u009b31m'"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.shows), std::string::npos) << r.error;
        // The bytes are read as unsigned because a signed char would make those from 0x80 up
        // negative and fail the test against 0x20.
        for (unsigned char ch : r.error) EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << r.error;
    }
    // A huge argument is cut, not echoed whole.
    auto r = ParseCommandLine({"--" + std::string(5'000'000, 'k')});
    ASSERT_FALSE(r.ok());
    // The bound covers the whole message, including the words around the shortened argument.
    EXPECT_LT(r.error.size(), 300u);
}

// The editor's scene is optional: an option right after --edit is read as the next option.
TEST(CommandLineTest, EditTakesAnOptionalScene) {
    struct Case {
        std::vector<std::string> args;
        // Empty means that no scene was given; in the third row --screenshot must not be taken as
        // the scene's name.
        const char* scene;
    } cases[] = {
        {{"--edit"}, ""},
        {{"--edit", "Level.scene.json"}, "Level.scene.json"},
        {{"--edit", "--screenshot", "e.png", "--at", "1"}, ""},
        {{"--edit", "a.json", "--screenshot", "e.png", "--at", "1"}, "a.json"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.options.edit);
        EXPECT_EQ(r.options.editScene, c.scene);
    }
    // The edit flag has to be checked by itself, since --edit without a scene also leaves
    // editScene empty.
    EXPECT_FALSE(ParseCommandLine({}).options.edit);
}
