// The shared random generator, the log capture and the type registry.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/fields/TypeRegistry.h"
#include "support/EngineTest.h"

using namespace eng;

using RandomTest = EngineTest;
using LogTest = EngineTest;

// Checks three services shared by the whole program: seeded random numbers, log capture with
// escaping of control bytes, and method lookup by type. The random and log tests run on the common
// engine fixture, while the registry test registers its own small types first. Random ranges are
// half-open for integers and closed for floats.
TEST_F(RandomTest, RangesAndSeedingAreDeterministic) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
    // Forty numbers were drawn in all, so 20 shows that seeding also restarts the count.
    EXPECT_EQ(Random::DrawCount(), 20u);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // The upper bound is excluded, so only 1, 2 and 3 can appear, and 2000 draws are ample to meet
    // them all.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Random::Range(5, 5), 5) << "hi equal to lo gives lo";
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST_F(RandomTest, FloatsStayInTheClosedRangeAndCirclePointsInside) {
    Random::Seed(7);
    // Started at the opposite ends so that the first value drawn replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
        Vec2 p = Random::InsideUnitCircle();
        ASSERT_LE(p.SqrLength(), 1.0f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

TEST_F(LogTest, CapturesEveryLevelAndNests) {
    LogCapture outer;
    Log::Info("a");
    {
        // The inner capture sees only what is logged during its own scope, and takes nothing from
        // the outer one: the outer counts "c" twice, once from inside this block and once after
        // it.
        LogCapture inner;
        Log::Warning("b");
        Log::Error("c");
        EXPECT_EQ(inner.Entries().size(), 2u);
        EXPECT_TRUE(inner.Has(LogLevel::Error, "c"));
        EXPECT_FALSE(inner.Has(LogLevel::Info, "a"));
    }
    Log::Error("c");
    EXPECT_EQ(outer.Count(LogLevel::Error, "c"), 2);
    EXPECT_EQ(outer.CountLevel(LogLevel::Info), 1);
    EXPECT_STREQ(LogLevelName(LogLevel::Warning), "warning");
}

// Lines carry names from content files (an animation state, a clip): a terminal sequence in
// one reaches neither the terminal nor the listeners; plain text and Chinese pass unchanged.
TEST_F(LogTest, ControlBytesAreWrittenOutNotSent) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"plain line", "plain line"},
        {"\xe9\x97\xad\xe4\xb8\x8a\xe7\x9c\xbc\xe7\x9d\x9b", "\xe9\x97\xad\xe4\xb8\x8a\xe7\x9c\xbc\xe7\x9d\x9b"},
        {"state \x1b]0;owned\x07 of Hero", "state \\x1b]0;owned\\x07 of Hero"},
        {"csi \xc2\x9b" "31m red", "csi \\u009b31m red"},
        {"two\nlines", "two\\nlines"},
        {"stray \xff byte", "stray \\xff byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        LogCapture capture;
        testing::internal::CaptureStderr();
        // Echo is a setting shared by all logging, so it is put back right after the one line
        // under test.
        const bool echo = Log::Echo();
        Log::SetEcho(true);
        Log::Warning(c.text);
        Log::SetEcho(echo);
        const std::string terminal = testing::internal::GetCapturedStderr();
        // The only real line break is the one ending the message, so a name with a newline in it
        // cannot start a line of its own.
        EXPECT_EQ(terminal, "[warning] " + c.shown + "\n");
        EXPECT_TRUE(capture.Has(LogLevel::Warning, c.shown));
    }
}

namespace {
struct BaseThing {
    int calls = 0;
    void Ping() { ++calls; }
};
// Adds 10 where Ping adds 1, so the total of 11 proves that each method ran exactly once.
struct Thing : BaseThing {
    void Poke() { calls += 10; }
};
}  // namespace

TEST(TypeRegistryTest, NamesMethodsAndInvocationIncludingBases) {
    TypeRegistry::Register<BaseThing>("BaseThing");
    TypeRegistry::Register<Thing>("Thing");
    TypeRegistry::SetBase<Thing, BaseThing>();
    TypeRegistry::AddMethod<BaseThing>("Ping", &BaseThing::Ping);
    TypeRegistry::AddMethod<Thing>("Poke", &Thing::Poke);
    const TypeInfo* t = TypeRegistry::Find<Thing>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Thing");
    EXPECT_EQ(TypeRegistry::FindName("Thing"), t);
    auto all = t->AllMethods();
    // The type's own methods come first, then those of its base.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "Poke");
    EXPECT_EQ(all[1]->name, "Ping");
    Thing thing;
    BaseThing* asBase = &thing;
    t->FindMethod("Poke")->invoke(&thing, {});
    // Ping was registered on the base type, so it is handed a pointer to the base part.
    t->FindMethod("Ping")->invoke(asBase, {});
    EXPECT_EQ(thing.calls, 11);
    // Ping takes no parameters, so a surplus argument is refused with an exception rather than
    // ignored.
    EXPECT_THROW(t->FindMethod("Ping")->invoke(&thing, {std::any(1)}), std::invalid_argument);
}
