// Templates and clones: every component and field copied, handles inside the tree remapped.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"

using namespace eng;

namespace {

// Checks that cloning a template copies its components and fields, and that handles into the
// template's tree come to point at the copy's own objects. The fixture builds a two-object
// template whose root holds handles to its child, to the child's components and to an object
// outside. The tests then clone it whole, by component, under a parent or at a pose. The wake
// counter shows when a copy comes into play.
class Holder : public Behaviour<Holder> {
public:
    int number = 0;
    std::vector<int> values;
    Ref<SceneObject> inside;       // points into the same tree
    Ref<Transform> insideTransform;
    Ref<Holder> sibling;           // a component of the same tree
    Ref<SceneObject> outside;      // points out of the tree
    std::vector<Ref<SceneObject>> list;
    int wakes = 0;
    void Wake() override { ++wakes; }
};

// Members are initialised in the order declared, so the runner and scene must stay above the
// objects, and the root above the child made under it.
struct CloneFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& outsider = scene.CreateObject("outsider");
    SceneObject& root = scene.CreateTemplate("template");
    SceneObject& child = scene.CreateObject("child", &root.GetTransform());
    Holder& rootHolder = root.AddComponent<Holder>();
    Holder& childHolder = child.AddComponent<Holder>();

    void SetUp() override {
        root.SetLayer(6);
        child.GetTransform().SetLocalPosition({1, 2, 3});
        rootHolder.number = 7;
        rootHolder.values = {1, 2};
        rootHolder.inside = &child;
        rootHolder.insideTransform = &child.GetTransform();
        rootHolder.sibling = &childHolder;
        rootHolder.outside = &outsider;
        // One handle into the tree and one out of it, so the list shows that elements are remapped
        // one by one.
        rootHolder.list = {Ref<SceneObject>(&child), Ref<SceneObject>(&outsider)};
        // Gives the template a frame in which it could wake, so a wake count of 0 afterwards means
        // something.
        runner.Step();
    }
};

}  // namespace

TEST_F(CloneFixture, TemplatesStayOutOfPlay) {
    EXPECT_EQ(rootHolder.wakes, 0);
    EXPECT_FALSE(root.ActiveInHierarchy());
    EXPECT_EQ(scene.FindFirst<Holder>(), nullptr);
    EXPECT_EQ(child.GetScene(), nullptr) << "a child made under a template belongs to it";
}

TEST_F(CloneFixture, CopiesFieldsAndRemapsHandlesInsideTheTree) {
    SceneObject& copy = scene.Clone(root);
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1u);
    SceneObject& copyChild = copy.GetTransform().Child(0)->Owner();
    auto* h = copy.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    // Guards the checks below: if the clone handed back the template's own component, the copied
    // values would match trivially.
    EXPECT_NE(h, &rootHolder);
    EXPECT_EQ(h->number, 7);
    EXPECT_EQ(h->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(copy.Layer(), 6);
    EXPECT_EQ(h->inside.Get(), &copyChild);
    EXPECT_EQ(h->insideTransform.Get(), &copyChild.GetTransform());
    EXPECT_EQ(h->sibling.Get(), copyChild.GetComponent<Holder>());
    EXPECT_EQ(h->outside.Get(), &outsider) << "handles out of the tree keep their target";
    EXPECT_EQ(h->list[0].Get(), &copyChild);
    EXPECT_EQ(h->list[1].Get(), &outsider);
    EXPECT_EQ(rootHolder.inside.Get(), &child) << "the template is untouched";
    EXPECT_EQ(h->wakes, 1) << "a clone in a running scene wakes at once";
    EXPECT_EQ(copyChild.GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
}

TEST_F(CloneFixture, PlacementAtTopLevelUnderAParentAndAtAPose) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    // Changed after the fixture's setup, so the clones must take the template's placement as it is
    // now: x = 1 at top level, and 10 + 1 = 11 under the parent.
    root.GetTransform().SetLocalPosition({1, 0, 0});

    SceneObject& top = scene.Clone(root);
    EXPECT_EQ(top.GetTransform().Parent(), nullptr);
    EXPECT_EQ(top.GetTransform().Position(), (Vec3{1, 0, 0}));

    SceneObject& under = scene.Clone(root, &parent.GetTransform());
    EXPECT_EQ(under.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(under.GetTransform().Position(), (Vec3{11, 0, 0})) << "keeps the template's local placement";
    EXPECT_EQ(parent.GetTransform().Child(0), &under.GetTransform());

    // The pose is in world space even with a parent. Were it local, x would come out as 10 + 0 =
    // 10 instead of 0, and the template's own offset of 1 plays no part either.
    SceneObject& posed = scene.Clone(root, {0, 5, 0}, Quat::Euler(0, 0, 90), &parent.GetTransform());
    EXPECT_NEAR(posed.GetTransform().Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(posed.GetTransform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(posed.GetTransform().EulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(CloneFixture, CloneComponentReturnsTheCopyOfThatComponent) {
    // Cloning from the child's component copies the child's object, not the root above it, and the
    // copy stands at top level.
    Holder& copy = scene.CloneComponent(childHolder);
    EXPECT_NE(&copy, &childHolder);
    EXPECT_EQ(copy.Owner().Name(), "child");
    EXPECT_EQ(copy.Owner().GetTransform().Parent(), nullptr);
}

TEST_F(CloneFixture, InactiveTemplateRootGivesAnInactiveClone) {
    root.SetActive(false);
    SceneObject& copy = scene.Clone(root);
    EXPECT_FALSE(copy.ActiveSelf());
    // Waking is put off, not skipped: the count stays 0 until the copy is first activated, then
    // becomes 1.
    EXPECT_EQ(copy.GetComponent<Holder>()->wakes, 0);
    copy.SetActive(true);
    EXPECT_EQ(copy.GetComponent<Holder>()->wakes, 1);
}
