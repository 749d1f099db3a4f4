// The hierarchy's edits on the duel: search by name, top-level objects reordered (and saved in
// that order), copies named "X (1)", an undone delete selecting what it brought back, and the
// add-component list searched, offering a scene manager only while the scene has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DuelEditorFixture.h"
#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"

namespace {

struct DuelHierarchy : DuelEditorTest {
    std::vector<std::string> RootNames() {
        std::vector<std::string> names;
        for (eng::SceneObject* o : model.Roots()) names.push_back(o->Name());
        return names;
    }
};

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST_F(DuelHierarchy, SearchFindsNamesOfEitherCaseInHierarchyOrder) {
    const std::vector<eng::SceneObject*> bodies = model.Search("BoDy");
    ASSERT_EQ(bodies.size(), 2u);
    for (eng::SceneObject* o : bodies) EXPECT_EQ(o->Name(), "body");
    // Hero's body before Monster's, as the tree lists them.
    EXPECT_EQ(&bodies[0]->GetTransform().Parent()->Owner(), &Obj("Hero"));
    EXPECT_TRUE(model.Search("no such object").empty());
    EXPECT_EQ(model.Search("").size(), [&] {
        size_t n = 0;
        for (size_t i = 0; i < model.GetScene().ObjectCount(); ++i) n += model.GetScene().ObjectAt(i) != nullptr;
        return n;
    }()) << "an empty search lists everything";
}

TEST_F(DuelHierarchy, TopLevelObjectsReorderAndAreSavedInThatOrder) {
    const std::vector<std::string> before = RootNames();
    ASSERT_GE(before.size(), 3u);
    eng::SceneObject& last = *model.Roots().back();
    ASSERT_TRUE(model.Reparent(last, nullptr, 0));
    EXPECT_EQ(RootNames().front(), before.back());
    EXPECT_EQ(RootNames().size(), before.size());
    // The reordered file reads back in the new order.
    editor::EditorModel other(editor::SceneFilesFormat(), GameContentHooks());
    ASSERT_TRUE(other.OpenBytes(model.Bytes(), "Moved.scene.json"));
    EXPECT_EQ(other.Roots().front()->Name(), before.back());
    EXPECT_EQ(other.Bytes(), model.Bytes());
    // A child dragged between two top-level rows lands there.
    eng::SceneObject& body = *model.Search("body")[0];
    ASSERT_TRUE(model.Reparent(body, nullptr, 1));
    EXPECT_EQ(model.Roots()[1], &body);
    EXPECT_FALSE(model.Reparent(body, nullptr, 1)) << "where it is already";
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), file);
    EXPECT_EQ(RootNames(), before);
}

TEST_F(DuelHierarchy, CopiesAreNumberedAndAnUndoneDeleteIsSelected) {
    eng::SceneObject* first = model.Duplicate(Obj("Monster"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Monster (1)");
    EXPECT_EQ(model.Selected(), first);
    EXPECT_EQ(model.RootIndex(*first), model.RootIndex(Obj("Monster")) + 1) << "right after the original";
    EXPECT_EQ(model.Duplicate(Obj("Monster"))->Name(), "Monster (2)");
    EXPECT_EQ(model.Duplicate(*model.GetScene().FindObject("Monster (1)"))->Name(), "Monster (3)");
    // A child's copy is numbered among its own siblings.
    eng::SceneObject& body = *model.Search("body")[0];
    EXPECT_EQ(model.Duplicate(body)->Name(), "body (1)");

    // Delete what is selected elsewhere; undo brings it back selected.
    model.Select(&Obj("Hero"));
    eng::SceneObject& bar = Obj("heroBar");
    ASSERT_TRUE(model.Delete(bar));
    EXPECT_EQ(model.GetScene().FindObject("heroBar"), nullptr);
    ASSERT_TRUE(model.Undo());
    ASSERT_NE(model.Selected(), nullptr);
    EXPECT_EQ(model.Selected()->Name(), "heroBar");
}

TEST_F(DuelHierarchy, TheAddListIsSearchedAndOffersAManagerOnlyWhileNoneExists) {
    const std::vector<std::string> all = model.AddableComponents();
    EXPECT_FALSE(Has(all, "CameraMgr")) << "the duel has its camera manager";
    EXPECT_FALSE(Has(all, "SoundManager"));
    EXPECT_TRUE(Has(all, "BoxCollider"));
    EXPECT_TRUE(Has(all, "SpriteShadow"));
    for (const std::string& name : model.AddableComponents("COLL")) EXPECT_NE(name.find("Coll"), std::string::npos) << name;
    EXPECT_TRUE(Has(model.AddableComponents("coll"), "BoxCollider"));
    EXPECT_EQ(model.AddComponent(Obj("Hero"), "CameraMgr"), nullptr) << "a second one is refused";

    // Once the scene's one is gone, it is offered again.
    eng::Component* manager = nullptr;
    for (size_t i = 0; i < model.GetScene().ObjectCount() && !manager; ++i)
        if (eng::SceneObject* o = model.GetScene().ObjectAt(i))
            for (eng::Component* c : o->GetComponents<eng::Component>())
                if (eng::TypeRegistry::NameOf(typeid(*c)) == "CameraMgr") manager = c;
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(model.RemoveComponent(*manager));
    EXPECT_TRUE(Has(model.AddableComponents("mgr"), "CameraMgr"));
    EXPECT_NE(model.AddComponent(Obj("Hero"), "CameraMgr"), nullptr);
}
