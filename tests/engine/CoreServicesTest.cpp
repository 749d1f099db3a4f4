// The shared random generator, the log capture and the type registry.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/fields/TypeRegistry.h"

using namespace eng;

TEST(RandomTest, RangesAndSeedingAreDeterministic) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
    EXPECT_EQ(Random::DrawCount(), 20u);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Random::Range(5, 5), 5) << "hi equal to lo gives lo";
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST(RandomTest, FloatsStayInTheClosedRangeAndCirclePointsInside) {
    Random::Seed(7);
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

TEST(LogTest, CapturesEveryLevelAndNests) {
    LogCapture outer;
    Log::Info("a");
    {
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

namespace {
struct BaseThing {
    int calls = 0;
    void Ping() { ++calls; }
};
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
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "Poke");
    EXPECT_EQ(all[1]->name, "Ping");
    Thing thing;
    BaseThing* asBase = &thing;
    t->FindMethod("Poke")->invoke(&thing, {});
    t->FindMethod("Ping")->invoke(asBase, {});
    EXPECT_EQ(thing.calls, 11);
    EXPECT_THROW(t->FindMethod("Ping")->invoke(&thing, {std::any(1)}), std::invalid_argument);
}
