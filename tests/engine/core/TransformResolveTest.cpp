#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The world matrix built from scratch: every local pose from the root down, no cache.
Matrix4x4 FromScratch(const Transform& t) {
  std::vector<const Transform*> chain;
  for (const Transform* p = &t; p; p = p->GetParent()) chain.push_back(p);
  Matrix4x4 m = Matrix4x4::Identity();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    m = m * Matrix4x4::TRS((*it)->GetLocalPosition(), (*it)->GetLocalRotation(), (*it)->GetLocalScale());
  return m;
}

::testing::AssertionResult SameMatrix(const Matrix4x4& actual, const Matrix4x4& expected) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const float a = actual(r, c), e = expected(r, c);
      if (std::abs(a - e) > 1e-5f * std::max(1.0f, std::abs(e)))
        return ::testing::AssertionFailure() << "element (" << r << ", " << c << ") is " << a << ", not " << e;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace

// World matrices are resolved when read: a long run of sets on parents and children, interleaved
// with reads anywhere in a deep tree (and re-parenting), always reads what the local poses say.
TEST(TransformResolve, ReadsAfterInterleavedSetsInADeepTreeMatchTheLocalPoses) {
  World world;
  Scene& scene = SceneManager::CreateScene("Deep");
  std::vector<Transform*> nodes;
  Transform* parent = nullptr;
  for (int d = 0; d < 60; ++d) {  // a spine of 60 with a side branch of 2 at every level
    SceneObject* spine = parent ? SceneObject::Create("Spine", parent) : SceneObject::Create("Spine", scene);
    nodes.push_back(&spine->GetTransform());
    for (int b = 0; b < 2; ++b) nodes.push_back(&SceneObject::Create("Side", &spine->GetTransform())->GetTransform());
    parent = &spine->GetTransform();
  }
  std::mt19937 random(11);
  auto pick = [&] { return nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)]; };
  auto value = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  for (int step = 0; step < 3000; ++step) {
    Transform* t = pick();
    switch (step % 6) {
      case 0:
        t->SetLocalPosition({value(-1, 1), value(-1, 1), value(-1, 1)});
        break;
      case 1:
        t->SetLocalEulerAngles({value(-30, 30), value(-30, 30), value(-30, 30)});
        break;
      case 2:
        t->SetLocalScale({value(0.9f, 1.1f), value(0.9f, 1.1f), value(0.9f, 1.1f)});
        break;
      case 3:
        t->SetPosition({value(-5, 5), value(-5, 5), value(-5, 5)});
        break;
      case 4: {  // under another node that is not below it, keeping or not keeping the world pose
        Transform* to = pick();
        if (!to->IsChildOf(*t)) t->SetParent(to, step % 12 == 4);
        break;
      }
      default:
        nodes.front()->SetLocalPosition({value(-1, 1), 0, 0});
        break;  // the root, under everything
    }
    // Reads right after the set, of the set node, of a leaf far below and of one elsewhere.
    for (Transform* read : {t, nodes.back(), pick()})
      ASSERT_TRUE(SameMatrix(read->LocalToWorldMatrix(), FromScratch(*read))) << "step " << step;
  }
  for (Transform* t : nodes) EXPECT_TRUE(SameMatrix(t->LocalToWorldMatrix(), FromScratch(*t)));
}

// A change of an ancestor shows in a descendant's version, which readers use to skip work.
TEST(TransformResolve, AnAncestorsChangeBumpsTheDescendantsVersion) {
  World world;
  SceneManager::CreateScene("Versions");
  Transform& root = SceneObject::Create("Root")->GetTransform();
  Transform& mid = SceneObject::Create("Mid", &root)->GetTransform();
  Transform& leaf = SceneObject::Create("Leaf", &mid)->GetTransform();
  std::uint64_t seen = leaf.ChangeVersion();
  leaf.GetPosition();
  EXPECT_EQ(leaf.ChangeVersion(), seen) << "a read changes nothing";
  root.SetLocalPosition({1, 0, 0});
  EXPECT_NE(leaf.ChangeVersion(), seen);
  EXPECT_TRUE(Approximately(leaf.GetPosition(), {1, 0, 0}));
  seen = leaf.ChangeVersion();
  mid.SetLocalScale({2, 2, 2});
  EXPECT_NE(leaf.ChangeVersion(), seen);
}
