/*
 * Tests a trail of points that follows an object and passes its positions to a line renderer. The
 * fixture builds the object inactive, sets the fields and then activates it, so the first layout
 * already uses them. Tests then move or turn the object, step frames and compare the points with
 * positions worked out from the start at (1, 2, 3). The last test instead creates the trail from
 * scene JSON, to cover the limit on the resolution field.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "framework/general/ManualTrail.h"

using namespace engine;
using framework::ELocalDirections;
using framework::ManualTrail;

namespace {

class ManualTrailTest : public ::testing::Test {
 protected:
  ManualTrailTest() { SceneManager::CreateScene("Main"); }

  // A trail whose fields are set before its creation step (the object starts inactive).
  ManualTrail* Make(int resolution, float offset, float lag, ELocalDirections direction = ELocalDirections::AxisZ) {
    object = SceneObject::Create("Trail");
    // Has to come before the components are added, or the trail could be created with its default
    // fields.
    object->SetActive(false);
    object->GetTransform().SetPosition({1, 2, 3});
    line = object->AddComponent<LineRenderer>();
    ManualTrail* trail = object->AddComponent<ManualTrail>();
    trail->SetTrailResolution(resolution);
    trail->SetOffset(offset);
    trail->SetLagTime(lag);
    trail->SetLocalDirection(direction);
    // Activation triggers the creation step, so the points are laid out when Make returns, before
    // any frame.
    object->SetActive(true);
    return trail;
  }

  World _world;
  // Null until Make has run; Make sets both pointers, and a second call would redirect them to the
  // new object.
  SceneObject* object = nullptr;
  LineRenderer* line = nullptr;
};

::testing::AssertionResult Near(Vector3 a, Vector3 b) {
  // Compares by distance, with a tolerance of 0.001, because points that ease towards a target
  // need not reach it exactly.
  if ((a - b).Magnitude() < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

}  // namespace

TEST_F(ManualTrailTest, PointsStartLaidAlongTheFacingAxisAndTheLineGetsThem) {
  ManualTrail* trail = Make(4, -0.5f, 0.1f, ELocalDirections::AxisX);
  ASSERT_EQ(line->GetPositionCount(), 4);
  EXPECT_TRUE(Near(trail->FacingDirection(), {1, 0, 0}));
  for (int i = 0; i < 4; ++i) {
    // With an offset of -0.5 along x, the four points lie at x = 1, 0.5, 0 and -0.5, while y and z
    // stay those of the object.
    EXPECT_TRUE(Near(trail->Points()[static_cast<std::size_t>(i)], {1.0f - 0.5f * static_cast<float>(i), 2, 3}));
    EXPECT_TRUE(Near(line->GetPosition(i), trail->Points()[static_cast<std::size_t>(i)]));
  }
}

TEST_F(ManualTrailTest, TheHeadFollowsTheObjectAndEachPointLagsBehindItsPredecessor) {
  // The default axis is z, so with an offset of 1 the points start at z = 3, 4 and 5, all with x =
  // 1.
  ManualTrail* trail = Make(3, 1.0f, 0.2f);
  object->GetTransform().SetPosition({11, 2, 3});
  PlayerLoop::Step(0.016f);
  // A reference, so the later comparisons read the points as they are after further steps.
  const auto& p = trail->Points();
  EXPECT_TRUE(Near(p[0], {11, 2, 3}));
  // One step of 0.016 seconds is short against the lag of 0.2, so point 1 has covered only part of
  // the way from 1 to 11.
  EXPECT_GT(p[1].x, 1.0f);
  EXPECT_LT(p[1].x, 11.0f) << "point 1 lags behind";
  EXPECT_LT(p[2].x - 1.0f, p[1].x - 1.0f) << "point 2 lags behind point 1";
  EXPECT_TRUE(Near(line->GetPosition(1), p[1]));
  // Five seconds is 25 times the lag, enough for the points to settle one unit apart behind the
  // head at z = 3.
  PlayerLoop::StepSeconds(5.0f, 0.016f);
  EXPECT_TRUE(Near(p[1], {11, 2, 4}));
  EXPECT_TRUE(Near(p[2], {11, 2, 5}));

  // Turning the object turns the trail: it now lies along world +x.
  object->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  PlayerLoop::StepSeconds(5.0f, 0.016f);
  // A quarter turn about y carries +z onto +x, so point 2 settles two offsets from the head: 11 +
  // 2 = 13, with z back at 3.
  EXPECT_TRUE(Near(p[2], {13, 2, 3}));
}

TEST_F(ManualTrailTest, AResolutionOfOneKeepsASinglePointOnTheObject) {
  // A single point has no predecessor to trail, so neither the offset of 2 nor the lag may show in
  // its position.
  ManualTrail* trail = Make(1, 2.0f, 0.1f);
  object->GetTransform().SetPosition({-4, 0, 0});
  PlayerLoop::StepFrames(3, 0.016f);
  // Asserted before the index below, which needs at least one point.
  ASSERT_EQ(trail->Points().size(), 1u);
  EXPECT_TRUE(Near(trail->Points()[0], {-4, 0, 0}));
  EXPECT_EQ(line->GetPositionCount(), 1);
}

// A scene asking for a trail of fifty million points is refused at the field, by name, before
// anything is allocated: the trail keeps its ten points.
TEST_F(ManualTrailTest, AResolutionAboveTheLimitInASceneFileIsRefusedByName) {
  // The loader finds component types by the names in the JSON, so both are registered before the
  // first load.
  TypeRegistry::Register<LineRenderer, ManualTrail>();
  const auto bomb = nlohmann::json::parse(R"({"objects": [{"name": "Trail", "components": [{"type": "LineRenderer"},
      {"type": "ManualTrail", "fields": {"_trailResolution": 50000000}}]}]})");
  LogCapture log;
  Scene& scene = SceneManager::CreateScene("Bomb");
  // The load as a whole still succeeds: a refused field is reported in the log and leaves the
  // component with its default.
  ASSERT_TRUE(SceneFile::Load(scene, bomb));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "ManualTrail on \"Trail\": field \"_trailResolution\": 50000000"));
  auto* trail = scene.GetRootObjects().back()->GetComponent<ManualTrail>();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->Points().size(), 10u);
  EXPECT_EQ(trail->GetComponent<LineRenderer>()->GetPositionCount(), 10);

  // The largest resolution allowed is taken as it is.
  const auto most = nlohmann::json::parse(R"({"objects": [{"name": "Long", "components": [{"type": "ManualTrail",
      "fields": {"_trailResolution": )" + std::to_string(ManualTrail::MAX_TRAIL_RESOLUTION) +
                                          "}}]}]}");
  // Loads into the same scene, so the new object is added after "Trail" and is the one back()
  // returns. It has no line renderer, so only the points are compared.
  ASSERT_TRUE(SceneFile::Load(scene, most));
  EXPECT_EQ(scene.GetRootObjects().back()->GetComponent<ManualTrail>()->Points().size(),
            static_cast<std::size_t>(ManualTrail::MAX_TRAIL_RESOLUTION));
}
