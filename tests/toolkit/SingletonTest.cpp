// Singleton managers: recorded first instance, duplicates removed, lazy creation.
#include <gtest/gtest.h>

#include "Scripts/Tool/Singleton.h"
#include "engine/core/HeadlessRunner.h"

using namespace eng;

namespace {

class TestMgr : public Singleton<TestMgr> {
public:
    int value = 0;
};

// Overrides the wake step like the pool managers: base first, then its own work.
class PoolLikeMgr : public Singleton<PoolLikeMgr> {
public:
    int built = 0;
    void Wake() override {
        Singleton<PoolLikeMgr>::Wake();
        ++built;
    }
};

// Counts its first frames, as the match controller wires its buttons in its own.
class StartingMgr : public Singleton<StartingMgr> {
public:
    static inline int firstFrames = 0;
    void FirstFrame() override { ++firstFrames; }
};

}  // namespace

TEST(SingletonTest, FirstToWakeIsRecordedAndADuplicateRemovesItsObject) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    auto& first = scene.CreateObject("first").AddComponent<TestMgr>();
    auto& secondObj = scene.CreateObject("second");
    secondObj.AddComponent<TestMgr>();
    Ref<SceneObject> second(secondObj);
    runner.Step();
    EXPECT_EQ(TestMgr::I(), &first);
    EXPECT_FALSE(second) << "the duplicate's whole object goes";
}

TEST(SingletonTest, OverriddenWakeStillRunsOnTheDuplicate) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    auto& a = scene.CreateObject("a").AddComponent<PoolLikeMgr>();
    auto& b = scene.CreateObject("b").AddComponent<PoolLikeMgr>();
    Ref<PoolLikeMgr> duplicate(b);
    scene.FinishLoading();  // both wake; the duplicate's removal waits for the end of the frame
    EXPECT_EQ(a.built, 1);
    EXPECT_EQ(b.built, 1);
    runner.Step();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(PoolLikeMgr::I(), &a);
}

TEST(SingletonTest, MissingManagerIsCreatedOnceWithTheTypeName) {
    HeadlessRunner runner;
    runner.Step();
    EXPECT_EQ(Singleton<TestMgr>::Recorded(), nullptr);
    TestMgr* made = TestMgr::I();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner().Name().find(" (Singleton)") + 12, made->Owner().Name().size());
    EXPECT_NE(made->Owner().Name().find("TestMgr"), std::string::npos);
    EXPECT_EQ(TestMgr::I(), made);
    runner.Step();
    EXPECT_EQ(TestMgr::I(), made) << "the created manager does not remove itself";
}

// Made while the scene is still loading, the manager wakes at once like any component added to
// a running scene, records itself, and is still there when loading finishes.
TEST(SingletonTest, AManagerMadeWhileTheSceneLoadsWakesAtOnceAndStays) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    ASSERT_TRUE(scene.Loading());
    PoolLikeMgr* made = PoolLikeMgr::I();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->built, 1) << "woke at once";
    EXPECT_EQ(Singleton<PoolLikeMgr>::Recorded(), made);
    Ref<PoolLikeMgr> kept(*made);
    scene.FinishLoading();
    runner.Step();
    EXPECT_TRUE(kept) << "it did not remove itself when loading finished";
    EXPECT_EQ(made->built, 1) << "and did not wake twice";
    EXPECT_EQ(PoolLikeMgr::I(), made);
}

TEST(SingletonTest, AfterTheRecordedObjectIsDestroyedAnotherIsFoundOrMade) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    auto& first = scene.CreateObject("first").AddComponent<TestMgr>();
    runner.Step();
    EXPECT_EQ(TestMgr::I(), &first);
    scene.DestroyImmediate(first.Owner());
    EXPECT_EQ(Singleton<TestMgr>::Recorded(), nullptr) << "the record reads empty after destruction";

    // A manager that wakes while nothing is recorded becomes the instance.
    auto& other = scene.CreateObject("other").AddComponent<TestMgr>();
    EXPECT_EQ(TestMgr::I(), &other);
    scene.DestroyImmediate(other.Owner());
    TestMgr* made = TestMgr::I();
    EXPECT_NE(made, nullptr);
    EXPECT_NE(made, &other);
}

// Read before it woke (as a manager reached from another's wake step would be), the scene's
// manager is recorded by the accessor; waking, it finds itself and stays.
TEST(SingletonTest, AManagerRecordedBeforeItWakesIsNotItsOwnDuplicate) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    auto& mgr = scene.CreateObject("mgr").AddComponent<TestMgr>();
    Ref<TestMgr> kept(mgr);
    EXPECT_EQ(TestMgr::I(), &mgr);
    runner.Step();  // wakes
    runner.Step();
    EXPECT_TRUE(kept) << "it removed itself for being recorded";
    EXPECT_EQ(TestMgr::I(), &mgr);
}

// The duplicate goes at the end of the frame it woke in; its first-frame step would act for an
// object about to go (the match controller's would take the buttons from the one that stays).
TEST(SingletonTest, ADuplicateTakesNoFirstFrameStep) {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    StartingMgr::firstFrames = 0;
    auto& first = scene.CreateObject("first").AddComponent<StartingMgr>();
    SceneObject& second = scene.CreateObject("second");
    second.AddComponent<StartingMgr>();
    // A child of the duplicate goes with it and takes no first frame either.
    scene.CreateObject("child", &second.GetTransform()).AddComponent<TestMgr>();
    runner.StepFrames(3);
    EXPECT_EQ(StartingMgr::firstFrames, 1);
    EXPECT_EQ(StartingMgr::I(), &first);
    EXPECT_EQ(scene.FindObject("child"), nullptr);
}
