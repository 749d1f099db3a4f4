// Object pool: counts, reuse order, overflow, double release, clearing and scoped loans.
#include "Scripts/Core/ObjectPool.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace {

// The id gives the order of creation, which lets the hook records name items without pointers.
struct Item {
    int id;
};

// Owns the items a pool hands out and records every hook call as "get 1", "release 2", ...
struct Recorder {
    // unique_ptr keeps each item at a fixed address while the vector grows, so the raw pointers
    // held by the pool stay valid. The recorder must therefore outlive its pool, and the tests
    // declare it first.
    std::vector<std::unique_ptr<Item>> made;
    std::vector<std::string> calls;

    Item* Make() {
        // The size is read before the new element is added, so ids start at 1.
        made.push_back(std::make_unique<Item>(Item{static_cast<int>(made.size()) + 1}));
        return made.back().get();
    }
    // The hook keeps a pointer to this recorder, so the recorder must not be moved or destroyed
    // while a pool uses it.
    ObjectPool<Item*>::Action Hook(std::string name) {
        return [this, name](Item* item) { calls.push_back(name + " " + std::to_string(item->id)); };
    }
    std::unique_ptr<ObjectPool<Item*>> Pool(bool collectionCheck = true, int maxSize = 100) {
        return std::make_unique<ObjectPool<Item*>>([this] { return Make(); }, Hook("get"), Hook("release"),
                                                   Hook("destroy"), collectionCheck, 10, maxSize);
    }
};

struct Counts {
    int all, active, inactive;
    // The defaulted comparison covers all three members, so one EXPECT_EQ checks the whole state
    // of a pool.
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(const ObjectPool<Item*>& pool) { return {pool.CountAll(), pool.CountActive(), pool.CountInactive()}; }

// GoogleTest finds this by argument type and prints readable counts on failure.
void PrintTo(const Counts& c, std::ostream* os) {
    *os << "{all " << c.all << ", active " << c.active << ", inactive " << c.inactive << "}";
}

}  // namespace

TEST(ObjectPoolTest, ConstructionRefusesAMissingCreateFunctionFirst) {
    try {
        // Both the create function and the max size of 0 are invalid here. The error has to name
        // createFunc, which proves the order of the two checks.
        ObjectPool<Item*> pool(nullptr, {}, {}, {}, true, 10, 0);
        FAIL() << "no error";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.paramName(), "createFunc");
    }
    // A null-argument error is also an argument error, as callers may catch either.
    EXPECT_THROW(ObjectPool<Item*>(ObjectPool<Item*>::CreateFunc{}), std::invalid_argument);
}

TEST(ObjectPoolTest, ConstructionRefusesAMaxSizeNotAboveZero) {
    for (int maxSize : {0, -1, -100}) {
        try {
            // The create function is valid, so only maxSize can be refused. It is never called, as
            // construction makes no items.
            ObjectPool<Item*> pool([] { return static_cast<Item*>(nullptr); }, {}, {}, {}, true, 10, maxSize);
            ADD_FAILURE() << "no error for " << maxSize;
        } catch (const ArgumentNullException&) {
            // A bad size must not be reported as a null argument, so that type is caught before
            // ArgumentException and counts as a failure.
            ADD_FAILURE() << "wrong error for " << maxSize;
        } catch (const ArgumentException& e) {
            EXPECT_STREQ(e.what(), "Max Size must be greater than 0") << maxSize;
            EXPECT_EQ(e.paramName(), "maxSize") << maxSize;
        }
    }
}

TEST(ObjectPoolTest, CountsFollowGetAndReleaseAndAReleasedItemIsReused) {
    Recorder rec;
    auto pool = rec.Pool();
    EXPECT_EQ(CountsOf(*pool), (Counts{0, 0, 0}));
    // Items are made on demand by Get, whatever capacity the pool was given.
    EXPECT_TRUE(rec.made.empty()) << "nothing is made in advance";

    Item* first = pool->Get();
    EXPECT_EQ(CountsOf(*pool), (Counts{1, 1, 0}));
    pool->Release(first);
    EXPECT_EQ(CountsOf(*pool), (Counts{1, 0, 1}));

    // The same pointer must come back. The get hook runs for reused items as well as for new ones,
    // as the recorded calls show.
    EXPECT_EQ(pool->Get(), first);
    EXPECT_EQ(rec.made.size(), 1u) << "the second Get reuses instead of creating";
    EXPECT_EQ(CountsOf(*pool), (Counts{1, 1, 0}));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"get 1", "release 1", "get 1"}));
    // The counter reads as a plain number too.
    EXPECT_EQ(static_cast<int32_t>(pool->CountAll), 1);
}

// Idle items form a stack. Releasing b, a, c hands out c, a, b, so the order of release counts and
// not the order of creation.
TEST(ObjectPoolTest, ItemsComeBackLastInFirstOut) {
    Recorder rec;
    auto pool = rec.Pool();
    Item* a = pool->Get();
    Item* b = pool->Get();
    Item* c = pool->Get();
    pool->Release(b);
    pool->Release(a);
    pool->Release(c);
    EXPECT_EQ(pool->Get(), c);
    EXPECT_EQ(pool->Get(), a);
    EXPECT_EQ(pool->Get(), b);
    EXPECT_EQ(pool->Get()->id, 4) << "an empty stack creates again";
}

// Max size limits how many idle items are kept, not how many can be out at once: three are handed
// out here with a limit of 2.
TEST(ObjectPoolTest, ReleaseBeyondMaxSizeRunsReleaseThenDestroyAndForgetsTheItem) {
    Recorder rec;
    auto pool = rec.Pool(true, 2);
    Item* a = pool->Get();
    Item* b = pool->Get();
    Item* c = pool->Get();
    // Drops the three "get" records so that the comparison below covers the releases only.
    rec.calls.clear();
    pool->Release(a);
    pool->Release(b);
    pool->Release(c);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"release 1", "release 2", "release 3", "destroy 3"}));
    // The destroyed item also leaves CountAll, which falls from 3 to 2.
    EXPECT_EQ(CountsOf(*pool), (Counts{2, 0, 2}));
    EXPECT_EQ(pool->Get(), b);
}

TEST(ObjectPoolTest, DoubleReleaseWithCheckingFailsAndChangesNothing) {
    Recorder rec;
    auto pool = rec.Pool();
    Item* a = pool->Get();
    Item* b = pool->Get();
    pool->Release(a);
    pool->Release(b);
    rec.calls.clear();
    // Item a lies at the bottom of the stack and b on top, so the check has to look through all
    // idle items and not just the latest.
    for (Item* again : {a, b}) {
        try {
            pool->Release(again);
            ADD_FAILURE() << "no error for item " << again->id;
        } catch (const InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), "Trying to release an object that has already been released to the pool.");
        }
    }
    EXPECT_TRUE(rec.calls.empty()) << "no hook runs on a refused release";
    // The refusal comes before the stack or the counts are touched, so the pool can still be used
    // afterwards.
    EXPECT_EQ(CountsOf(*pool), (Counts{2, 0, 2}));
}

TEST(ObjectPoolTest, DoubleReleaseWithoutCheckingHandsTheItemOutTwice) {
    Recorder rec;
    auto pool = rec.Pool(false);
    Item* a = pool->Get();
    pool->Release(a);
    pool->Release(a);
    EXPECT_EQ(pool->CountInactive(), 2);
    // The active count is the total minus the idle items: 1 - 2 = -1, as the one item lies on the
    // stack twice.
    EXPECT_EQ(pool->CountActive(), -1) << "the count is not guarded";
    EXPECT_EQ(pool->Get(), a);
    EXPECT_EQ(pool->Get(), a);
    EXPECT_EQ(rec.made.size(), 1u);
}

TEST(ObjectPoolTest, ClearDestroysOnlyInactiveItemsNewestFirstAndResetsTheCount) {
    Recorder rec;
    auto pool = rec.Pool();
    Item* a = pool->Get();
    Item* b = pool->Get();
    Item* c = pool->Get();
    // This item stays out during the clear, so it must not appear among the destroyed ones.
    Item* stillOut = pool->Get();
    pool->Release(b);
    pool->Release(a);
    pool->Release(c);
    rec.calls.clear();

    pool->Clear();
    // Items were released as 2, 1, 3, and the clear walks the stack from the top down.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"destroy 3", "destroy 1", "destroy 2"}));
    EXPECT_EQ(pool->CountAll(), 0);
    EXPECT_EQ(pool->CountInactive(), 0);

    // An item handed out before the clear is still taken back like any other.
    pool->Release(stillOut);
    // The clear reset the total to 0 and a release does not raise it, so one idle item gives 0 - 1
    // = -1 active.
    EXPECT_EQ(CountsOf(*pool), (Counts{0, -1, 1}));
    EXPECT_EQ(pool->Get(), stillOut);
}

TEST(ObjectPoolTest, DisposeIsClear) {
    Recorder rec;
    auto pool = rec.Pool();
    Item* a = pool->Get();
    // The second item is left out on purpose: Dispose, like Clear, resets the total even while an
    // item is in use.
    pool->Get();
    pool->Release(a);
    rec.calls.clear();
    pool->Dispose();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"destroy 1"}));
    EXPECT_EQ(CountsOf(*pool), (Counts{0, 0, 0}));
}

TEST(ObjectPoolTest, AFailingDestroyHookStopsClearAndLeavesThePoolAsItWas) {
    Recorder rec;
    std::vector<int> destroyed;
    // The get and release hooks are empty, which the pool accepts. The destroy hook records the id
    // before it may throw, so the failing item is listed too.
    ObjectPool<Item*> pool([&rec] { return rec.Make(); }, {}, {}, [&destroyed](Item* item) {
        destroyed.push_back(item->id);
        if (item->id == 2) throw std::runtime_error("cannot destroy");
    });
    Item* a = pool.Get();
    Item* b = pool.Get();
    Item* c = pool.Get();
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);

    EXPECT_THROW(pool.Clear(), std::runtime_error);
    EXPECT_EQ(destroyed, (std::vector<int>{3, 2})) << "the walk ends at the failure";
    // Stack and total are reset only after the whole walk succeeds. That is why item 3 is still on
    // top although its hook has already run.
    EXPECT_EQ(pool.CountAll(), 3);
    EXPECT_EQ(pool.CountInactive(), 3);
    EXPECT_EQ(pool.Get(), c);
}

TEST(ObjectPoolTest, ALoanReturnsItsItemOnDisposeOrAtTheEndOfItsScope) {
    Recorder rec;
    auto pool = rec.Pool();
    Item* v = nullptr;
    {
        // This form of Get writes the item to v and returns a loan that gives it back when the
        // scope ends.
        PooledObject<Item*> loan = pool->Get(v);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(pool->CountActive(), 1);
    }
    EXPECT_EQ(CountsOf(*pool), (Counts{1, 0, 1})) << "returned at the end of the scope";

    Item* w = nullptr;
    {
        PooledObject<Item*> loan = pool->Get(w);
        EXPECT_EQ(w, v);
        // Moving hands the duty to return the item to the new loan. Both loans are destroyed in
        // this scope, yet only one release may happen.
        PooledObject<Item*> moved = std::move(loan);
        moved.Dispose();
        EXPECT_EQ(pool->CountInactive(), 1);
        loan.Dispose();  // moved from: nothing to give back
    }
    EXPECT_EQ(CountsOf(*pool), (Counts{1, 0, 1})) << "neither the moved-from loan nor the disposed one returns again";
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"get 1", "release 1", "get 1", "release 1"}));
}

// Each Dispose is a release, as the pool's own Release is: a second one is a double release.
TEST(ObjectPoolTest, ASecondDisposeIsADoubleRelease) {
    Recorder rec;
    auto pool = rec.Pool();
    Item* v = nullptr;
    PooledObject<Item*> loan = pool->Get(v);
    loan.Dispose();
    // Unlike the end of a scope, an explicit Dispose reports the error to its caller.
    EXPECT_THROW(loan.Dispose(), InvalidOperationException);
    EXPECT_EQ(CountsOf(*pool), (Counts{1, 0, 1}));
    // The refused second call ran no hook, and the loan's destructor at the end of the test adds
    // no further release.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"get 1", "release 1"}));
}

// The end of a loan's scope never throws: an item already given back by hand stays given back
// once, and the loan's own return is dropped.
TEST(ObjectPoolTest, ALoanWhoseItemWasGivenBackByHandEndsQuietly) {
    // Checked at compile time: an exception leaving a destructor during unwinding would end the
    // program.
    static_assert(std::is_nothrow_destructible_v<PooledObject<Item*>>);
    Recorder rec;
    auto pool = rec.Pool();
    Item* v = nullptr;
    // The inner braces make the loan end inside the checked statement, so its destructor is
    // covered by EXPECT_NO_THROW.
    EXPECT_NO_THROW({
        PooledObject<Item*> loan = pool->Get(v);
        pool->Release(v);
    });
    EXPECT_EQ(CountsOf(*pool), (Counts{1, 0, 1}));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"get 1", "release 1"}));
}

TEST(ObjectPoolTest, DisposingALoanRunsTheDoubleReleaseCheck) {
    Recorder rec;
    auto pool = rec.Pool();
    Item* v = nullptr;
    PooledObject<Item*> loan = pool->Get(v);
    pool->Release(v);
    // The item went back through the pool and not through this loan, yet Dispose still fails,
    // because the check looks at the pool's idle items.
    EXPECT_THROW(loan.Dispose(), InvalidOperationException);
    EXPECT_EQ(CountsOf(*pool), (Counts{1, 0, 1}));
}

// The game pools scene objects through weak handles: the pool compares handles, the hooks do
// the activation.
TEST(ObjectPoolTest, PoolsSceneObjectsThroughWeakHandles) {
    // The runner is declared first so that it outlives the scene reference and the pool whose
    // hooks use the scene.
    eng::HeadlessRunner runner;
    eng::Scene& scene = runner.GetScene();
    int made = 0;
    using Handle = eng::Ref<eng::SceneObject>;
    // The last argument keeps one idle object at most, so the second release below goes to the
    // destroy hook.
    ObjectPool<Handle> pool(
        [&] { return Handle(scene.CreateObject("popup " + std::to_string(++made))); },
        [](Handle h) { h->SetActive(true); }, [](Handle h) { h->SetActive(false); },
        [&scene](Handle h) { scene.DestroyImmediate(*h); }, true, 2, 1);

    Handle a = pool.Get();
    Handle b = pool.Get();
    pool.Release(a);
    EXPECT_FALSE(a->ActiveSelf());
    // Built from the raw pointer, this is a separate handle, and it is refused because handles to
    // the same object compare equal.
    EXPECT_THROW(pool.Release(Handle(a.Get())), InvalidOperationException) << "a copy of the handle is the same item";
    pool.Release(b);
    // The weak handle turns false once its object is destroyed, so b shows the result without
    // being updated by the pool.
    EXPECT_FALSE(b) << "the overflow item was destroyed";
    EXPECT_EQ(pool.Get(), a);
    EXPECT_TRUE(a->ActiveSelf());
}
