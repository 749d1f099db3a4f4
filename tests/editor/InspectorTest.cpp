// The inspector's model side: headings declared with the fields, values changed while playing
// that the run takes and Stop drops, and a template's instance whose insides stay the
// template's.
#include <gtest/gtest.h>

#include "Scripts/Core/Monster.h"
#include "Scripts/Mgr/CameraMgr.h"
#include "DuelEditorFixture.h"
#include "engine/core/Scene.h"
#include "engine/fields/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"

using DuelInspector = DuelEditorTest;

TEST_F(DuelInspector, TheCameraManagersFieldsCarryTheirHeadings) {
    // The field lookups below dereference this pointer, so a null result has to end the test
    // first.
    const eng::TypeInfo* type = eng::TypeRegistry::Find<CameraMgr>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FindField("target")->heading, "Target Follow");
    EXPECT_EQ(type->FindField("damp")->heading, "Dampening");
    EXPECT_EQ(type->FindField("offset")->heading, "") << "a heading opens a group; the next fields sit under it";
    EXPECT_FALSE(type->FindField("damp")->tooltip.empty());
}

TEST_F(DuelInspector, AValueChangedWhilePlayingReachesTheRunAndIsDroppedAtStop) {
    ASSERT_TRUE(model.Play());
    model.Frame(1.0f / 60);
    Monster* monster = model.GetScene().FindFirst<Monster>();
    ASSERT_NE(monster, nullptr);
    // Read after one frame and compared again after Stop, so the check relies on that first frame
    // leaving cooldown as the file set it.
    const float original = monster->cooldown;
    ASSERT_TRUE(model.SetField(*monster, "cooldown", 0.25));
    EXPECT_FLOAT_EQ(monster->cooldown, 0.25f) << "the run has it at once";
    ASSERT_TRUE(model.SetLocalPosition(monster->GetTransform(), {3, -1, 0}));
    EXPECT_EQ(monster->GetTransform().LocalPosition(), eng::Vec3(3, -1, 0));
    EXPECT_EQ(model.AddComponent(monster->Owner(), "BoxCollider"), nullptr) << "the make-up is edited only in edit mode";
    // Another frame runs with the changed cooldown and position, so Stop has to drop values the
    // run has already gone on with.
    model.Frame(1.0f / 60);
    model.Stop();
    // The pointer from the run is not used past Stop; the monster is looked up afresh in the scene
    // the model holds now.
    monster = model.GetScene().FindFirst<Monster>();
    ASSERT_NE(monster, nullptr);
    EXPECT_FLOAT_EQ(monster->cooldown, original);
    EXPECT_EQ(model.Bytes(), file);
    // Nothing was edited before Play, so an undo step here could only have come from the run.
    EXPECT_FALSE(model.CanUndo()) << "nothing of the run was recorded";
}

TEST_F(DuelInspector, AnInstancesInsidesStayTheTemplates) {
    eng::SceneObject* arrow = model.PlaceTemplate("arrow_1");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(model.TemplateOf(*arrow), "arrow_1");
    EXPECT_EQ(model.TemplateOf(*model.GetScene().FindObject("Hero")), "");
    auto* sprite = arrow->GetComponent<eng::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // Taken after the placing, so later comparisons show only what the edits to the instance did.
    const std::string placed = model.Bytes();
    std::string why;
    EXPECT_FALSE(model.SetField(*sprite, "sortingOrder", int64_t{7}, &why));
    EXPECT_NE(why.find("template arrow_1"), std::string::npos) << why;
    EXPECT_EQ(model.Bytes(), placed);
    // Nothing goes into or out of it, and a template placed under it lands at the top level.
    eng::SceneObject& hero = *model.GetScene().FindObject("Hero");
    EXPECT_EQ(model.AddComponent(*arrow, "BoxCollider"), nullptr);
    EXPECT_EQ(model.CreateEmpty(arrow), nullptr);
    EXPECT_FALSE(model.Reparent(hero, arrow));
    eng::SceneObject* second = model.PlaceTemplate("sword_1", arrow);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTransform().Parent(), nullptr);
    // One undo has to remove sword_1 and land exactly on the placed bytes, which also shows that
    // the three refused calls before it left no change and no undo step of their own.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Bytes(), placed);
    // Looked up again by name, so the test does not depend on the old pointer outliving the undo.
    arrow = model.GetScene().FindObject("arrow_1");
    ASSERT_NE(arrow, nullptr);
    // Its own placement is the scene's.
    EXPECT_TRUE(model.SetLocalPosition(arrow->GetTransform(), {1, 1, 0}));
    EXPECT_NE(model.Bytes(), placed);
}
