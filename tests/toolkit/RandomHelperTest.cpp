// Random helpers: results and the exact draws taken from the engine's seeded generator.
#include "Scripts/Tool/RandomHelper.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "support/EngineTest.h"

namespace {

using eng::Random;

constexpr uint64_t kSeeds[] = {1, 7, 42, 1234, 987654321};

// Draws taken by `call` on a generator freshly seeded with `seed`.
uint64_t DrawsOf(uint64_t seed, const std::function<void()>& call) {
    // Seeding restarts the count, so the value returned covers this call alone. The generator is
    // left wherever the call took it, and tests that compare values afterwards must seed again.
    Random::Seed(seed);
    call();
    return Random::DrawCount();
}

// Counts how often its weight is read, so a test can tell how far a weighted walk went. The
// counter is mutable because the weight is read through a const method.
struct Weighted : IWeight {
    explicit Weighted(int32_t w) : weight(w) {}
    int32_t weightValue() const override {
        ++reads;
        return weight;
    }
    int32_t weight;
    mutable int reads = 0;
};

// A weighted item kept by value.
struct Token : IWeight {
    // A default Token has id 0, so it can't be mistaken for the item with id 2 that the by-value
    // check expects.
    Token() = default;
    Token(int32_t w, int i) : weight(w), id(i) {}
    int32_t weightValue() const override { return weight; }
    int32_t weight = 0;
    int id = 0;
};

// Stands in for a curve object with an Evaluate method. The curve test also passes a plain
// callable, so the helper has to accept both forms.
struct SquareCurve {
    float Evaluate(float time) const { return time * time; }
};

}  // namespace

using RandomHelperTest = EngineTest;

TEST_F(RandomHelperTest, IntegerRangeIncludesBothEndsInEitherOrder) {
    struct Case {
        int v1, v2, lo, hi;
    };
    // The widest case has six values, so missing an end in 200 draws is practically impossible,
    // and the fixed seed makes the outcome repeatable.
    for (const Case& c : {Case{3, 5, 3, 5}, Case{5, 3, 3, 5}, Case{4, 4, 4, 4}, Case{-2, -7, -7, -2}}) {
        Random::Seed(99);
        bool seenLo = false, seenHi = false;
        for (int i = 0; i < 200; ++i) {
            const int v = RandomHelper::Range(c.v1, c.v2);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seenLo |= v == c.lo;
            seenHi |= v == c.hi;
        }
        EXPECT_TRUE(seenLo && seenHi) << c.v1 << ", " << c.v2;
        EXPECT_EQ(Random::DrawCount(), 200u) << "one draw per call";
    }
    // The ends of the int range come out too, and the largest int as the top end.
    struct Edge {
        int v1, v2;
        std::vector<int> ends;  // every one of these must come out
    };
    const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // With the largest int as the top end, an exclusive bound of hi + 1 no longer fits in an int,
    // so this end needs its own check.
    for (const Edge& e : {Edge{kMax - 1, kMax, {kMax - 1, kMax}}, Edge{kMax, kMax, {kMax}}, Edge{kMin, kMin + 1, {kMin, kMin + 1}}}) {
        Random::Seed(5);
        std::set<int> seen;
        for (int i = 0; i < 64; ++i) seen.insert(RandomHelper::Range(e.v1, e.v2));
        // Comparing whole sets demands that each listed end appears and that nothing outside them
        // does.
        EXPECT_EQ(seen, std::set<int>(e.ends.begin(), e.ends.end())) << e.v1 << ", " << e.v2;
    }
    // Over the whole int range: not stuck at one end, both halves reached.
    Random::Seed(5);
    // The span from kMin to kMax has 2^32 values, more than an int can count. About 100 of the 200
    // values should fall on each side of zero, so requiring more than 50 leaves a wide margin.
    int negative = 0, nonNegative = 0, zeros = 0;
    for (int i = 0; i < 200; ++i) {
        const int v = RandomHelper::Range(kMin, kMax);
        (v < 0 ? negative : nonNegative)++;
        // A zero has a chance of 1 in 2^31 here, so several of them would mean the range had
        // collapsed onto its lower end.
        zeros += RandomHelper::Range(0, kMax) == 0;
    }
    EXPECT_GT(negative, 50);
    EXPECT_GT(nonNegative, 50);
    EXPECT_LT(zeros, 3);
    // The draw is the engine's integer draw (lo, hi + 1).
    for (uint64_t seed : kSeeds) {
        Random::Seed(seed);
        // The arguments are reversed on purpose: the helper must order them to -10 and 10 before
        // it forms the exclusive bound 11.
        const int got = RandomHelper::Range(10, -10);
        Random::Seed(seed);
        EXPECT_EQ(got, Random::Range(-10, 11)) << seed;
    }
}

TEST_F(RandomHelperTest, FloatRangeIsTheEnginesFloatDrawBetweenTheSmallerAndTheLarger) {
    for (uint64_t seed : kSeeds) {
        Random::Seed(seed);
        // Unlike the integer form, the larger float is passed on as it is, with nothing added to
        // the top.
        const float got = RandomHelper::Range(2.5f, -1.0f);
        EXPECT_EQ(Random::DrawCount(), 1u);
        Random::Seed(seed);
        EXPECT_EQ(got, Random::Range(-1.0f, 2.5f)) << seed;
    }
}

TEST_F(RandomHelperTest, PercentRollsAreFreeWhenCertainAndOneDrawOtherwise) {
    struct Case {
        const char* name;
        std::function<bool()> roll;
        bool certain;  // true without a draw; otherwise compared with the reference
        std::function<bool()> reference;
    };
    // Certainty starts at the full scale of each form: 100, 1 or 10000. A chance of zero or less
    // still takes its draw although the result is always false, so later rolls in a seeded
    // sequence keep their places.
    const Case cases[] = {
        {"Percent(100)", [] { return RandomHelper::RandomPercent(100); }, true, nullptr},
        {"Percent(250)", [] { return RandomHelper::RandomPercent(250); }, true, nullptr},
        {"Percent(0)", [] { return RandomHelper::RandomPercent(0); }, false, [] { return false; }},
        {"Percent(-5)", [] { return RandomHelper::RandomPercent(-5); }, false, [] { return false; }},
        {"Percent(37)", [] { return RandomHelper::RandomPercent(37); }, false, [] { return Random::Range(0, 100) < 37; }},
        {"Percent(99)", [] { return RandomHelper::RandomPercent(99); }, false, [] { return Random::Range(0, 100) < 99; }},
        {"One(1)", [] { return RandomHelper::RandomPercentOne(1.0f); }, true, nullptr},
        {"One(1.5)", [] { return RandomHelper::RandomPercentOne(1.5f); }, true, nullptr},
        {"One(0)", [] { return RandomHelper::RandomPercentOne(0.0f); }, false, [] { return Random::Value() < 0.0f; }},
        {"One(0.6)", [] { return RandomHelper::RandomPercentOne(0.6f); }, false, [] { return Random::Value() < 0.6f; }},
        {"10000(10000)", [] { return RandomHelper::RandomPercent10000(10000); }, true, nullptr},
        {"10000(0)", [] { return RandomHelper::RandomPercent10000(0); }, false, [] { return false; }},
        {"10000(2500)", [] { return RandomHelper::RandomPercent10000(2500); }, false,
         [] { return Random::Range(0, 10000) < 2500; }},
    };
    for (const Case& c : cases) {
        for (uint64_t seed : kSeeds) {
            Random::Seed(seed);
            const bool got = c.roll();
            // The count has to be read before the generator is seeded again for the reference.
            EXPECT_EQ(Random::DrawCount(), c.certain ? 0u : 1u) << c.name;
            if (c.certain) {
                EXPECT_TRUE(got) << c.name;
            } else {
                // Only uncertain cases get here, so the null references of the certain ones are
                // never called.
                Random::Seed(seed);
                EXPECT_EQ(got, c.reference()) << c.name << " seed " << seed;
            }
        }
    }
}

TEST_F(RandomHelperTest, PercentRollsHitAboutTheirChance) {
    Random::Seed(5);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += RandomHelper::RandomPercent(30) ? 1 : 0;
    // 10000 * 30 / 100 gives 3000 expected hits. The standard deviation is about 46, so 200 is
    // more than four of them.
    EXPECT_NEAR(hits, 3000, 200);
}

TEST_F(RandomHelperTest, RandomElementOfAList) {
    const std::vector<std::string> list = {"a", "b", "c", "d"};
    for (uint64_t seed : kSeeds) {
        Random::Seed(seed);
        // Starts at a value that is neither a valid position nor the -1 reported for an empty
        // list, so an index left unwritten would show.
        int index = -2;
        const std::string got = RandomHelper::Random(list, index);
        EXPECT_EQ(Random::DrawCount(), 1u);
        Random::Seed(seed);
        // The upper bound is exclusive, so a list of four is drawn as 0 to 3.
        EXPECT_EQ(index, Random::Range(0, 4)) << seed;
        EXPECT_EQ(got, list[static_cast<std::size_t>(index)]);
        Random::Seed(seed);
        EXPECT_EQ(RandomHelper::Random(list), got) << "same draw without the index";
    }
}

TEST_F(RandomHelperTest, RandomElementOfAnEmptyListIsTheDefaultWithoutADraw) {
    int index = 5;
    // The result is the element type's own default: null for pointers, 0 for numbers. The index
    // starts at 5 so that the -1 checked next must come from the call.
    EXPECT_EQ(DrawsOf(3, [&] { EXPECT_EQ(RandomHelper::Random(std::vector<int*>{}, index), nullptr); }), 0u);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(DrawsOf(3, [] { EXPECT_EQ(RandomHelper::Random(std::vector<int>{}), 0); }), 0u);
    EXPECT_EQ(DrawsOf(3, [] { EXPECT_EQ(RandomHelper::Randm(std::span<const float>{}), 0.0f); }), 0u);
}

TEST_F(RandomHelperTest, RandomElementOfAnArray) {
    const std::array<int, 3> fixed = {10, 20, 30};
    const int builtin[] = {10, 20, 30};
    for (uint64_t seed : kSeeds) {
        Random::Seed(seed);
        // The reference position is drawn first here, and the same seed is then replayed for each
        // kind of array.
        const int i = Random::Range(0, 3);
        Random::Seed(seed);
        EXPECT_EQ(RandomHelper::Randm(fixed), fixed[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Random::DrawCount(), 1u);
        Random::Seed(seed);
        EXPECT_EQ(RandomHelper::Randm(builtin), builtin[i]);
    }
}

TEST_F(RandomHelperTest, ShuffleKeepsTheElementsAndDrawsOncePerElementFrontToBack) {
    for (uint64_t seed : kSeeds) {
        std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
        Random::Seed(seed);
        RandomHelper::RandomSort(list);
        // Eight draws for eight elements: the last one draws too, although its range [7, 8) leaves
        // it no choice.
        EXPECT_EQ(Random::DrawCount(), 8u);

        // The forward exchange with j drawn in [i, count).
        std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8};
        Random::Seed(seed);
        // Both the order of the exchanges and the range of each draw matter. At i = 6, for
        // example, the partner is 6 or 7, and places already filled are not touched again.
        for (int i = 0; i < 8; ++i) std::swap(expected[static_cast<std::size_t>(i)],
                                              expected[static_cast<std::size_t>(Random::Range(i, 8))]);
        EXPECT_EQ(list, expected) << seed;
        // Sorting afterwards shows that no element was lost or doubled.
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    }

    std::array<char, 4> letters = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(DrawsOf(11, [&] { RandomHelper::RandomSort(letters); }), 4u);
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, (std::array<char, 4>{'w', 'x', 'y', 'z'}));

    std::vector<int> one = {42};
    // A single element still costs a draw, while an empty list costs none.
    EXPECT_EQ(DrawsOf(11, [&] { RandomHelper::RandomSort(one); }), 1u);
    EXPECT_EQ(one, std::vector<int>{42});
    std::vector<int> none;
    EXPECT_EQ(DrawsOf(11, [&] { RandomHelper::RandomSort(none); }), 0u);
}

TEST_F(RandomHelperTest, ShuffleReachesEveryOrder) {
    Random::Seed(8);
    std::map<std::vector<int>, int> seen;
    // The generator is seeded once before the loop, so each shuffle continues the sequence. Three
    // elements have 3! = 6 orders, about 100 of each in 600 shuffles, and the floor of 60 is over
    // four standard deviations below that.
    for (int n = 0; n < 600; ++n) {
        std::vector<int> v = {1, 2, 3};
        RandomHelper::RandomSort(v);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, times] : seen) EXPECT_GT(times, 60) << "orders come about equally often";
}

TEST_F(RandomHelperTest, WeightedChoiceOverPlainWeights) {
    struct Case {
        std::vector<int32_t> weights;
        int expected;  // for every seed
    };
    // At most one weight per row is above zero, so the answer can't depend on the seed. An empty
    // list or a total of 0 gives -1.
    const Case cases[] = {
        {{0, 0, 5}, 2}, {{}, -1}, {{0, 0}, -1}, {{7}, 0}, {{0, 3, 0}, 1},
    };
    for (const Case& c : cases) {
        for (uint64_t seed : kSeeds) {
            std::vector<float> floats(c.weights.begin(), c.weights.end());
            int got = 0;
            // The draw is taken even when nothing can be chosen, unlike the dictionary form, which
            // takes none in that case.
            EXPECT_EQ(DrawsOf(seed, [&] { got = RandomHelper::WeightRandom(c.weights); }), 1u) << "always one draw";
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(DrawsOf(seed, [&] { got = RandomHelper::WeightRandom(floats); }), 1u);
            EXPECT_EQ(got, c.expected);
        }
    }
    // Arrays serve as well as lists.
    const std::array<int32_t, 3> ints = {0, 0, 5};
    const float floats[] = {0.0f, 2.0f};
    EXPECT_EQ(RandomHelper::WeightRandom(ints), 2);
    EXPECT_EQ(RandomHelper::WeightRandom(floats), 1);
}

TEST_F(RandomHelperTest, WeightedChoiceFollowsTheDraw) {
    // Over 1, 1 the integer draw (0, 2) is the index itself.
    for (uint64_t seed : kSeeds) {
        Random::Seed(seed);
        // The running sums are 1 and 2, and the first sum above the roll wins: roll 0 gives index
        // 0, roll 1 gives index 1.
        const int got = RandomHelper::WeightRandom(std::vector<int32_t>{1, 1});
        Random::Seed(seed);
        EXPECT_EQ(got, Random::Range(0, 2)) << seed;
    }
    // Float weights: the float draw (0, total) against the running sums 1, 1, 4.
    for (uint64_t seed : kSeeds) {
        Random::Seed(seed);
        const int got = RandomHelper::WeightRandom(std::vector<float>{1.0f, 0.0f, 3.0f});
        Random::Seed(seed);
        const float roll = Random::Range(0.0f, 4.0f);
        // A roll of 0.5 picks index 0 and 2.5 picks index 2. Index 1 adds nothing to the sum, so
        // it can't be the first to pass the roll. A roll of exactly 4.0 would be below no sum,
        // hence the -1.
        EXPECT_EQ(got, roll < 1.0f ? 0 : roll < 4.0f ? 2 : -1) << seed;
    }
}

TEST_F(RandomHelperTest, WeightedChoiceHitsAboutItsShares) {
    Random::Seed(17);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 8000; ++i) {
        const int k = RandomHelper::WeightRandom(std::vector<int32_t>{1, 0, 3});
        // Must stop the test on -1, since the next line uses the value as an array index.
        ASSERT_GE(k, 0);
        ++counts[k];
    }
    EXPECT_EQ(counts[1], 0);
    // Shares of 1/4 and 3/4 of 8000 give 2000 and 6000. The standard deviation is about 39, so 200
    // is a generous margin.
    EXPECT_NEAR(counts[0], 2000, 200);
    EXPECT_NEAR(counts[2], 6000, 200);
}

TEST_F(RandomHelperTest, WeightedDictionary) {
    using Dic = std::map<std::string, int>;
    const Dic empty;
    const Dic zeros = {{"a", 0}, {"b", 0}};
    std::string got = "unset";
    // The pointer form accepts null and treats it like an empty dictionary: default key, no draw.
    EXPECT_EQ(DrawsOf(1, [&] { got = RandomHelper::WeightRandom(static_cast<const Dic*>(nullptr)); }), 0u);
    EXPECT_EQ(got, "");
    EXPECT_EQ(DrawsOf(1, [&] { got = RandomHelper::WeightRandom(empty); }), 0u);
    EXPECT_EQ(got, "");
    // A dictionary whose weights total 0 takes no draw, while lists and arrays draw even then.
    // Seeded sequences depend on this difference.
    EXPECT_EQ(DrawsOf(1, [&] { got = RandomHelper::WeightRandom(zeros); }), 0u);
    EXPECT_EQ(got, "");

    const Dic oneLive = {{"a", 0}, {"b", 5}, {"c", 0}};
    for (uint64_t seed : kSeeds) {
        EXPECT_EQ(DrawsOf(seed, [&] { got = RandomHelper::WeightRandom(&oneLive); }), 1u);
        EXPECT_EQ(got, "b");
    }
    // Entries are walked in the dictionary's order: "x" before "y".
    const Dic two = {{"y", 1}, {"x", 1}};
    // The map sorts by key, so the order in which the entries were written has no effect: roll 0
    // belongs to "x" and roll 1 to "y".
    for (uint64_t seed : kSeeds) {
        Random::Seed(seed);
        got = RandomHelper::WeightRandom(two);
        Random::Seed(seed);
        EXPECT_EQ(got, Random::Range(0, 2) == 0 ? "x" : "y") << seed;
    }
}

TEST_F(RandomHelperTest, WeightedItems) {
    auto zero1 = std::make_unique<Weighted>(0);
    auto zero2 = std::make_unique<Weighted>(0);
    // Starts at a real item so that the null checked below must come from the call.
    Weighted* got = zero1.get();
    EXPECT_EQ(DrawsOf(4, [&] { got = RandomHelper::WeightRandom(std::vector<Weighted*>{zero1.get(), zero2.get()}); }),
              1u);
    EXPECT_EQ(got, nullptr) << "all weights 0: the default after one draw";
    EXPECT_EQ(DrawsOf(4, [&] { got = RandomHelper::WeightRandom(std::vector<Weighted*>{}); }), 1u);
    EXPECT_EQ(got, nullptr);

    auto a = std::make_shared<Weighted>(0);
    auto b = std::make_shared<Weighted>(4);
    auto c = std::make_shared<Weighted>(2);
    for (uint64_t seed : kSeeds) {
        // The same three items serve all seeds, so the read counters are cleared for each one.
        a->reads = b->reads = c->reads = 0;
        Random::Seed(seed);
        const auto pick = RandomHelper::WeightRandom(std::vector<std::shared_ptr<Weighted>>{a, b, c});
        Random::Seed(seed);
        // The total is 0 + 4 + 2 = 6, with running sums 0, 4 and 6. Rolls 0 to 3 pick b, and rolls
        // 4 and 5 pick c.
        const int roll = Random::Range(0, 6);
        EXPECT_EQ(pick, roll < 4 ? b : c) << seed;
        // Read once for the total and once more when the walk reaches the item.
        EXPECT_EQ(a->reads, 2);
        EXPECT_EQ(b->reads, 2);
        // When b is chosen the walk stops there, so c has been read for the total only.
        EXPECT_EQ(c->reads, roll < 4 ? 1 : 2);
    }

    const std::vector<Token> tokens = {Token(0, 1), Token(3, 2)};
    // No seed is needed: the total is 3, and each roll from 0 to 2 passes the zero weight and
    // lands on the second token.
    EXPECT_EQ(RandomHelper::WeightRandom(tokens).id, 2) << "items kept by value work too";
}

TEST_F(RandomHelperTest, CurveShapesAUnitDraw) {
    for (uint64_t seed : kSeeds) {
        Random::Seed(seed);
        // The curve is applied to one draw from the unit range, and its result is returned without
        // further scaling.
        const float got = RandomHelper::CurveWeightedRandom(SquareCurve{});
        EXPECT_EQ(Random::DrawCount(), 1u);
        Random::Seed(seed);
        const float t = Random::Value();
        EXPECT_EQ(got, t * t) << seed;

        Random::Seed(seed);
        // Replaying the seed gives the same t, so the plain callable must return 10 - t.
        EXPECT_EQ(RandomHelper::CurveWeightedRandom([](float time) { return 10.0f - time; }), 10.0f - t);
    }
}

TEST_F(RandomHelperTest, LerpWeightTable) {
    struct Case {
        std::vector<float> minArr, maxArr;
        float t;
        std::vector<float> expected;
    };
    // Each result is min + (max - min) * t, over the length of the shorter table. In the first
    // row, 0 + 10 * 0.5 = 5 and 10 + 10 * 0.5 = 15, and the 30 is dropped. t is not clamped: at
    // -1, 10 + (0 - 10) * -1 = 20.
    const Case cases[] = {
        {{0, 10}, {10, 20, 30}, 0.5f, {5, 15}},
        {{0, 10}, {10, 20, 30}, 2.0f, {20, 30}},
        {{0, 10}, {10, 20, 30}, 0.0f, {0, 10}},
        {{10, 20, 30}, {0, 10}, -1.0f, {20, 30}},
        {{1, 2}, {}, 0.5f, {}},
    };
    for (const Case& c : cases) {
        // This test does not seed, so the count is compared with its value before the call instead
        // of with zero.
        const uint64_t before = Random::DrawCount();
        EXPECT_EQ(RandomHelper::GetLerpWeight(c.minArr, c.maxArr, c.t), c.expected) << "t " << c.t;
        EXPECT_EQ(Random::DrawCount(), before);
    }
}
