/*
 * Checks rectangle arithmetic, sizing and anchoring of interface elements, and name searches
 * through a hierarchy. The rectangle checks are plain calculations on values, while the others
 * build small trees of scene objects in the fixture's scene. Interface elements come from Ui, and
 * the tests then read back their corners, offsets and scale after each helper has run.
 */
#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "framework/extension/RectExtension.h"
#include "framework/extension/RectTransformExtension.h"
#include "framework/extension/TransformExtension.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;
using framework::RectExtension;
using framework::RectTransformExtension;
using framework::TransformExtension;

class LayoutExtensionTest : public ::testing::Test {
 protected:
  engine::World _world;

  void SetUp() override { engine::SceneManager::CreateScene("Test"); }
  // A null parent makes a root object; otherwise the element hangs below `parent`.
  static RectTransform* Ui(const char* name, SceneObject* parent, engine::Vector2 size) {
    auto* o = SceneObject::Create(name, parent ? &parent->GetTransform() : nullptr);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
};

TEST_F(LayoutExtensionTest, RectanglesFollowTheirFormulas) {
  // The centre (5, 5) stays put: a side of 20 starts at 5 - 10 = -5.
  EXPECT_EQ(RectExtension::ScaleSizeBy({0, 0, 10, 10}, 2), Rect(-5, -5, 20, 20));
  // Pad moves the origin by 1 and takes 1 off each side length, so the far edges stay at 10.
  // PadSides takes off 2, one for each edge, and ends at 9.
  EXPECT_EQ(RectExtension::Pad({0, 0, 10, 10}, 1, 1, 1, 1), Rect(1, 1, 9, 9));
  EXPECT_EQ(RectExtension::PadSides({0, 0, 10, 10}, 1), Rect(1, 1, 8, 8));
  EXPECT_EQ(RectExtension::AboveAll({3, 4, 5, 6}, {0, 20, 1, 1}, 0), Rect(3, 20, 5, 6));
  Rect targets[] = {{0, 0, 2, 2}, {5, -1, 1, 1}};
  // The targets span x from 0 to 5 + 1 = 6 and y from -1 to 2, hence a size of 6 by 3.
  EXPECT_EQ(RectExtension::Cover({}, targets), Rect(0, -1, 6, 3));
  // The right edge at 13 is cut back to 10, which leaves a width of 2. The alignment below centres
  // x at (10 - 2) / 2 = 4 and puts y at 10 - 2 = 8.
  EXPECT_EQ(RectExtension::Clip({8, 2, 5, 5}, {0, 0, 10, 10}), Rect(8, 2, 2, 5));
  EXPECT_EQ(RectExtension::InnerAlignWithBottomCenter({0, 0, 2, 2}, {0, 0, 10, 10}), Rect(4, 8, 2, 2));
}

TEST_F(LayoutExtensionTest, FullScreenCoversTheParentAndKeepsOrResetsTheScale) {
  RectTransform* parent = Ui("Parent", nullptr, {300, 200});
  RectTransform* child = Ui("Child", &parent->GetSceneObject(), {40, 40});
  child->GetTransform().SetLocalScale({2, 2, 2});
  child->SetAnchoredPosition({13, 7});
  // The size of the rectangle does not include the scale, so it equals the parent's even while the
  // scale stays at 2.
  RectTransformExtension::FullScreen(*child, false);
  EXPECT_EQ(child->GetTransform().GetLocalScale(), (engine::Vector3{2, 2, 2}));
  EXPECT_EQ(child->GetRect().Size(), (engine::Vector2{300, 200}));
  EXPECT_EQ(child->GetLocalPosition(), (engine::Vector3{0, 0, 0}));
  RectTransformExtension::FullScreen(*child, true);
  EXPECT_EQ(child->GetTransform().GetLocalScale(), engine::Vector3::One());
}

TEST_F(LayoutExtensionTest, SetSizeGrowsAboutThePivot) {
  RectTransform* parent = Ui("Parent", nullptr, {300, 200});
  RectTransform* child = Ui("Child", &parent->GetSceneObject(), {40, 40});
  child->SetPivot({0, 0});
  // Read after the pivot is set, so that the comparisons below measure SetSize alone. With the
  // pivot at (0, 0), corner 0 must stay while corner 2 moves.
  auto before = child->GetWorldCorners();
  RectTransformExtension::SetSize(*child, {40, 40});
  EXPECT_EQ(child->GetWorldCorners()[0], before[0]);
  RectTransformExtension::SetSize(*child, {100, 60});
  auto after = child->GetWorldCorners();
  EXPECT_EQ(after[0], before[0]);
  EXPECT_FLOAT_EQ(after[2].x - after[0].x, 100);
  EXPECT_FLOAT_EQ(after[2].y - after[0].y, 60);
  // Anchors to corners: the element stays where it is and its offsets vanish.
  RectTransformExtension::AnchorToCorners(*child);
  EXPECT_EQ(child->GetOffsetMin(), engine::Vector2::Zero());
  // The corners are worked out again from the new anchors, so they may differ by a rounding error.
  EXPECT_NEAR(child->GetWorldCorners()[2].x, after[2].x, 1e-3f);
  EXPECT_NEAR(child->GetWorldCorners()[2].y, after[2].y, 1e-3f);
}

TEST_F(LayoutExtensionTest, HierarchyWalksFindByNameAndPath) {
  SceneObject* a = SceneObject::Create("A");
  SceneObject* b = SceneObject::Create("B", &a->GetTransform());
  SceneObject* c = SceneObject::Create("C", &b->GetTransform());
  SceneObject::Create("Bx", &a->GetTransform());
  EXPECT_EQ(TransformExtension::GetPath(c->GetTransform()), "/A/B/C");
  EXPECT_EQ(TransformExtension::GetPath(a->GetTransform()), "/A");
  // The breadth-first search tests the starting transform as well; the depth-first one looks only
  // below it, so the same name gives null.
  EXPECT_EQ(TransformExtension::FindDeepChildBreadthFirst(a->GetTransform(), "A"), &a->GetTransform());
  EXPECT_EQ(TransformExtension::FindDeepChildDepthFirst(a->GetTransform(), "A"), nullptr);
  EXPECT_EQ(TransformExtension::FindDeepChildDepthFirst(a->GetTransform(), "C"), &c->GetTransform());
  // B and Bx share the prefix, and Bx alone ends in x.
  EXPECT_EQ(TransformExtension::GetChildsWithPrefix(a->GetTransform(), "B").size(), 2u);
  EXPECT_EQ(TransformExtension::GetChildsWithPostfix(a->GetTransform(), "x").size(), 1u);
}

}  // namespace
