// 3D box colliders and the trigger events, through the real frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace eng;

namespace {

// Every trigger event seen by a component: "frame tag enter|exit otherObjectName".
using EventLog = std::vector<std::string>;

class TriggerRecorder : public Behaviour<TriggerRecorder> {
public:
    TriggerRecorder() = default;
    TriggerRecorder(EventLog* l, std::string t) : log(l), tag(std::move(t)) {}
    EventLog* log = nullptr;
    std::string tag;
    void TriggerEnter(Collider& other) override { Note("enter", other); }
    void TriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, Collider& other) {
        log->push_back(std::to_string(Time::FrameCount()) + " " + tag + " " + what + " " + other.Owner().Name());
    }
};

struct TriggerFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    EventLog log;

    SceneObject& zone = scene.CreateObject("zone");
    SceneObject& mover = scene.CreateObject("mover");
    BoxCollider& zoneBox = zone.AddComponent<BoxCollider>();
    BoxCollider& moverBox = mover.AddComponent<BoxCollider>();

    void SetUp() override {
        zoneBox.isTrigger = true;
        zoneBox.size = {2, 2, 2};
        mover.GetTransform().SetPosition({10, 0, 0});
        zone.AddComponent<TriggerRecorder>(&log, "zone");
        // Two components on the mover: both must hear every event.
        mover.AddComponent<TriggerRecorder>(&log, "mover1");
        mover.AddComponent<TriggerRecorder>(&log, "mover2");
        runner.Step();
    }

    std::string Frame() const { return std::to_string(Time::FrameCount()); }
    // The events expected of one frame on all three components, sorted.
    EventLog AllSee(const char* what) const {
        std::string f = Frame();
        return Sorted({f + " mover1 " + what + " zone", f + " mover2 " + what + " zone", f + " zone " + what + " mover"});
    }
    // Which side of a pair hears first is left open; the log is compared sorted.
    static EventLog Sorted(EventLog l) {
        std::sort(l.begin(), l.end());
        return l;
    }
    void MoveInside() { mover.GetTransform().SetPosition({1.5f, 0.5f, 0}); }
};

}  // namespace

TEST_F(TriggerFixture, EnterAndExitReachEveryComponentOfBothObjectsOnceInTheirFrame) {
    runner.StepFrames(3);
    EXPECT_TRUE(log.empty()) << "apart: nothing";

    MoveInside();
    runner.Step();
    EXPECT_EQ(Sorted(log), AllSee("enter"));
    EXPECT_TRUE(runner.GetEngine().Get<Physics>().AreOverlapping(zoneBox, moverBox));

    log.clear();
    for (int i = 0; i < 5; ++i) {
        mover.GetTransform().Translate({-0.2f, 0, 0});  // still inside while it moves
        runner.Step();
    }
    EXPECT_TRUE(log.empty()) << "no repeats while overlapping";

    mover.GetTransform().SetPosition({-5, 0, 0});
    runner.Step();
    EXPECT_EQ(Sorted(log), AllSee("exit"));
    log.clear();
    runner.StepFrames(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerFixture, OnlyPairsWithATriggerAndOnlyAcrossObjects) {
    zoneBox.isTrigger = false;
    MoveInside();
    runner.Step();
    EXPECT_TRUE(log.empty()) << "two solid boxes raise no trigger events";

    // A second collider on the zone object overlaps the first: same object, no pair.
    BoxCollider& extra = zone.AddComponent<BoxCollider>();
    extra.isTrigger = true;
    mover.GetTransform().SetPosition({10, 0, 0});
    runner.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runner.GetEngine().Get<Physics>().PairCount(), 0u);

    // Two triggers pair once, not once from each side.
    moverBox.isTrigger = true;
    MoveInside();
    runner.Step();
    EXPECT_EQ(Sorted(log), AllSee("enter"));
    EXPECT_EQ(runner.GetEngine().Get<Physics>().PairCount(), 1u);
}

TEST_F(TriggerFixture, TouchingFacesCountAsOverlap) {
    mover.GetTransform().SetPosition({1.5f, 0, 0});  // mover's left face at 1, the zone's right face at 1
    runner.Step();
    EXPECT_EQ(Sorted(log), AllSee("enter"));
}

TEST_F(TriggerFixture, DeactivatingEndsTheOverlapAtOnceAndReactivatingBeginsItAgain) {
    MoveInside();
    runner.Step();
    log.clear();

    mover.SetActive(false);
    // At once, inside the call: the zone hears the exit; the inactive mover hears nothing.
    EXPECT_EQ(log, (EventLog{Frame() + " zone exit mover"}));
    log.clear();
    runner.StepFrames(2);
    EXPECT_TRUE(log.empty());

    mover.SetActive(true);
    runner.Step();
    EXPECT_EQ(Sorted(log), AllSee("enter"));

    // Deactivating the trigger's object: the mover hears the exit.
    log.clear();
    zone.SetActive(false);
    std::string f = Frame();
    EXPECT_EQ(log, (EventLog{f + " mover1 exit zone", f + " mover2 exit zone"}));
}

TEST_F(TriggerFixture, DisablingAColliderEndsTheOverlapForBothLiveObjects) {
    MoveInside();
    runner.Step();
    log.clear();

    moverBox.SetEnabled(false);
    EXPECT_EQ(Sorted(log), AllSee("exit")) << "both objects are still active, so all three components hear it";
    EXPECT_EQ(runner.GetEngine().Get<Physics>().PairCount(), 0u);

    log.clear();
    moverBox.SetEnabled(true);
    runner.Step();
    EXPECT_EQ(Sorted(log), AllSee("enter"));
}

TEST_F(TriggerFixture, DestroyingEitherSideTellsOnlyTheSurvivor) {
    MoveInside();
    runner.Step();
    log.clear();

    scene.Destroy(mover);
    runner.Step();  // removed at the end of this frame
    EXPECT_EQ(log, (EventLog{Frame() + " zone exit mover"}));
    log.clear();
    runner.StepFrames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runner.GetEngine().Get<Physics>().ColliderCount(), 1u);

    // The other way round: a new mover inside, then the trigger's object goes.
    SceneObject& second = scene.CreateObject("mover");
    second.AddComponent<BoxCollider>();
    second.AddComponent<TriggerRecorder>(&log, "second");
    runner.Step();
    EXPECT_EQ(Sorted(log), (EventLog{Frame() + " second enter zone", Frame() + " zone enter mover"}));
    log.clear();
    scene.DestroyImmediate(zone);
    EXPECT_EQ(log, (EventLog{Frame() + " second exit zone"}));
}

TEST_F(TriggerFixture, DestroyingOnlyTheColliderTellsTheOtherSide) {
    MoveInside();
    runner.Step();
    log.clear();
    scene.DestroyImmediate(moverBox);
    EXPECT_EQ(log, (EventLog{Frame() + " zone exit mover"}));
}

namespace {
// Destroys whatever enters its trigger, at once.
class Shredder : public Behaviour<Shredder> {
public:
    void TriggerEnter(Collider& other) override { other.Owner().GetScene()->DestroyImmediate(other.Owner()); }
};
}  // namespace

TEST_F(TriggerFixture, AHandlerMayDestroyTheOtherObjectDuringItsEnter) {
    zone.AddComponent<Shredder>();
    SceneObject& third = scene.CreateObject("third");
    third.AddComponent<BoxCollider>();
    third.AddComponent<TriggerRecorder>(&log, "third");
    third.GetTransform().SetPosition({-0.5f, 0, 0});
    MoveInside();
    runner.Step();
    // Each entrant is shredded while the zone hears its enter: the zone then hears its exit;
    // the shredded objects hear nothing from then on.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& e) { return e.find("zone enter") != std::string::npos; }), 2);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& e) { return e.find("zone exit") != std::string::npos; }), 2);
    EXPECT_EQ(scene.FindObject("mover"), nullptr);
    EXPECT_EQ(scene.FindObject("third"), nullptr);
    EXPECT_EQ(runner.GetEngine().Get<Physics>().PairCount(), 0u);
    log.clear();
    runner.StepFrames(2);
    EXPECT_TRUE(log.empty());
}

namespace {
// Switches a collider off when its object enters a trigger.
class DisableOnEnter : public Behaviour<DisableOnEnter> {
public:
    Ref<Collider> target;
    void TriggerEnter(Collider&) override {
        if (target) target->SetEnabled(false);
    }
};

// Every listener hears, about each other object, enter and exit strictly in turn starting
// with an enter; `open` counts the overlaps still running.
::testing::AssertionResult Balanced(const EventLog& log, int& open) {
    std::map<std::string, bool> inside;  // "listener other" -> overlapping
    for (const std::string& e : log) {
        std::istringstream in(e);
        std::string frame, who, what, other;
        in >> frame >> who >> what >> other;
        bool& state = inside[who + " " + other];
        if ((what == "enter") == state) return ::testing::AssertionFailure() << "out of turn: " << e;
        state = !state;
    }
    open = 0;
    for (auto& [k, v] : inside) open += v ? 1 : 0;
    return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(TriggerFixture, AColliderSwitchedOffByAnEnterHandlerLeavesEveryListenerInStep) {
    SceneObject& third = scene.CreateObject("third");
    third.AddComponent<BoxCollider>();
    third.AddComponent<TriggerRecorder>(&log, "third");
    // Which side of a pair hears first depends on identities; switching off from either side
    // covers both orders.
    struct Variant {
        SceneObject* handlerOn;
        Collider* target;
        int stillOpen;  // listener/other overlaps left running afterwards
    };
    const Variant variants[] = {{&mover, &zoneBox, 0}, {&zone, &moverBox, 2}};
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.handlerOn->Name());
        zoneBox.SetEnabled(true);
        moverBox.SetEnabled(true);
        mover.GetTransform().SetPosition({10, 0, 0});
        third.GetTransform().SetPosition({-10, 0, 0});
        runner.Step();
        log.clear();

        DisableOnEnter& d = v.handlerOn->AddComponent<DisableOnEnter>();
        d.target = v.target;
        MoveInside();
        third.GetTransform().SetPosition({-0.5f, 0, 0});
        runner.Step();
        int open = -1;
        EXPECT_TRUE(Balanced(log, open));
        EXPECT_EQ(open, v.stillOpen);
        EXPECT_EQ(runner.GetEngine().Get<Physics>().PairCount(), static_cast<size_t>(v.stillOpen / 2));
        log.clear();
        runner.StepFrames(2);
        EXPECT_TRUE(log.empty());
        scene.DestroyImmediate(d);
    }
}

TEST_F(TriggerFixture, ClonesOfATriggerWorkOnTheirOwn) {
    mover.GetTransform().SetPosition({20, 0, 0});
    SceneObject& copy = scene.Clone(zone);
    copy.SetName("copy");
    copy.GetTransform().SetPosition({10, 0, 0});
    runner.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runner.GetEngine().Get<Physics>().ColliderCount(), 3u);
    mover.GetTransform().SetPosition({10.5f, 0, 0});
    runner.Step();
    std::string f = Frame();
    EXPECT_EQ(Sorted(log), (EventLog{f + " mover1 enter copy", f + " mover2 enter copy", f + " zone enter mover"}))
        << "the copy's recorder keeps its tag";
}

TEST(BoxColliderBounds, WorldBoxOfTheTransformedBox) {
    struct Case {
        const char* name;
        Vec3 parentScale;
        Vec3 position, euler, scale, center, size;
        Vec3 wantCenter, wantExtents;
    };
    const Case cases[] = {
        {"plain", {1, 1, 1}, {1, 2, 3}, {}, {1, 1, 1}, {}, {2, 4, 6}, {1, 2, 3}, {1, 2, 3}},
        {"centre offset", {1, 1, 1}, {1, 0, 0}, {}, {1, 1, 1}, {0, 1, 0}, {1, 1, 1}, {1, 1, 0}, {0.5f, 0.5f, 0.5f}},
        {"scaled", {1, 1, 1}, {}, {}, {2, 3, 4}, {1, 0, 0}, {1, 1, 1}, {2, 0, 0}, {1, 1.5f, 2}},
        {"turned 90 about y", {1, 1, 1}, {}, {0, 90, 0}, {1, 1, 1}, {}, {4, 2, 2}, {}, {1, 1, 2}},
        {"turned 45 about z", {1, 1, 1}, {}, {0, 0, 45}, {1, 1, 1}, {}, {2, 2, 2}, {}, {1.41421f, 1.41421f, 1}},
        {"under a scaled parent", {2, 2, 2}, {1, 0, 0}, {}, {1, 1, 1}, {}, {1, 1, 1}, {2, 0, 0}, {1, 1, 1}},
        {"zero thickness", {1, 1, 1}, {}, {}, {1, 1, 1}, {}, {3, 0, 2}, {}, {1.5f, 0, 1}},
    };
    HeadlessRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = runner.GetScene().CreateObject("parent");
        parent.GetTransform().SetLocalScale(c.parentScale);
        SceneObject& o = runner.GetScene().CreateObject("box", &parent.GetTransform());
        o.GetTransform().SetLocalPosition(c.position);
        o.GetTransform().SetLocalEulerAngles(c.euler);
        o.GetTransform().SetLocalScale(c.scale);
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.center = c.center;
        box.size = c.size;
        Bounds b = box.Bounds();
        EXPECT_NEAR(b.center.x, c.wantCenter.x, 1e-4f);
        EXPECT_NEAR(b.center.y, c.wantCenter.y, 1e-4f);
        EXPECT_NEAR(b.center.z, c.wantCenter.z, 1e-4f);
        EXPECT_NEAR(b.extents.x, c.wantExtents.x, 1e-4f);
        EXPECT_NEAR(b.extents.y, c.wantExtents.y, 1e-4f);
        EXPECT_NEAR(b.extents.z, c.wantExtents.z, 1e-4f);
    }
}
