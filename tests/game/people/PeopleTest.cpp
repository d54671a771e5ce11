/*
 * Drives bystanders and their attackers through whole frames and checks the state, target and
 * position each ends up with. The fixture's Pair puts a bystander and the attacker hunting it into
 * the arena. Step then advances by seconds and Frames by a number of frames, because a change made
 * to one person is often noticed by others only on a later frame. Most tests therefore start the
 * level, create their pairs, let the appearance pass, disturb one person and look again a frame or
 * more later.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "framework/particle/ParticleManager.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "game/arena/GameDefine.h"
#include "tests/game/people/PeopleFixture.h"

using namespace engine;
using game::BadPeople;
using game::GoodPeople;
using GoodState = GoodPeople::EState;
using BadState = BadPeople::EState;
using testing_people::FRAME;

namespace {

class PeopleTest : public testing_people::PeopleFixture {};

TEST_F(PeopleTest, ABystanderWhoseHunterIsShotRestsOnTheNextFrame) {
  Play();
  auto [good, bad] = Pair({-7, 0, 40});
  EXPECT_NEAR(Distance(good, bad), 1.0f, 1e-4f) << "the attacker starts right behind";
  // Both appear in a swirl.
  framework::ObjectPoolDictionary* effects = framework::ParticleManager::Instance()->GetDictionary();
  // The sizes are asserted first because element 0 is read just below.
  ASSERT_EQ(good->_appearParticles.size(), 1u);
  ASSERT_EQ(bad->_deadParticles.size(), 2u);
  // Two in use under the bystander's own template: the attacker's swirl comes out of the same
  // pool.
  EXPECT_EQ(effects->FindByTemplate(good->_appearParticles[0].Get())->UnavailableCount(), 2);
  // Appearing takes about a second, so after 1.5 s both have moved on to their working states.
  Step(1.5f);
  ASSERT_EQ(good->GetState(), GoodState::Run);
  ASSERT_EQ(bad->GetState(), BadState::Chase);
  bad->Dead();
  for (const auto& fall : bad->_deadParticles)
    EXPECT_EQ(effects->FindByTemplate(fall.Get())->UnavailableCount(), 1) << "the fall effects play";
  // Checked before any frame runs: Dead takes the hunter off its target's list at once, while the
  // bystander's state follows on the next frame.
  EXPECT_TRUE(good->GetChasers().empty());
  Frames(1);
  EXPECT_EQ(good->GetState(), GoodState::Rest);
  Step(5.0f);
  EXPECT_EQ(good->GetState(), GoodState::Rest) << "nobody hunts it";
}

// A hunter whose target is shot takes the nearest resting bystander over a nearer running one,
// walks up to it (it starts running once the hunter is within 1), dances when nobody is left and
// chases again once a new bystander has finished appearing.
TEST_F(PeopleTest, AHunterRetargetsDancesAndResumes) {
  Play();
  auto [a, hunter] = Pair({-10, 0, 38});
  auto [near, nearHunter] = Pair({-11, 0, 41});
  auto [far, farHunter] = Pair({-3, 0, 50});
  Step(1.5f);
  farHunter->Dead();
  Frames(1);
  ASSERT_EQ(far->GetState(), GoodState::Rest);
  ASSERT_EQ(near->GetState(), GoodState::Run);
  // Without this the choice below would prove nothing, since the resting bystander could win by
  // distance alone.
  ASSERT_LT(Distance(hunter, near), Distance(hunter, far));

  a->Dead();
  Frames(1);
  EXPECT_EQ(hunter->GetTarget(), far) << "resting beats nearer";
  const auto& chasers = far->GetChasers();
  // The link is kept on both sides: the hunter's target and the target's list of chasers have to
  // agree.
  EXPECT_NE(std::find(chasers.begin(), chasers.end(), hunter), chasers.end());

  // The resting bystander runs on the first frame its hunter is within 1, not before.
  bool ran = false;
  // The limit of 1200 frames makes a hunter that never arrives fail the test instead of hanging
  // it.
  for (int i = 0; i < 60 * 20 && !ran; ++i) {
    // Measured before the frame, so the state afterwards is judged by the distance the frame
    // started from.
    const float d = Distance(hunter, far);
    Frames(1);
    if (d > far->_distanceToTarget) {
      ASSERT_EQ(far->GetState(), GoodState::Rest) << "frame " << i << " at " << d;
    } else {
      EXPECT_EQ(far->GetState(), GoodState::Run) << "frame " << i << " at " << d;
      ran = true;
    }
  }
  EXPECT_TRUE(ran) << "the hunter caught up with the resting bystander";

  far->Dead();
  near->Dead();
  Frames(2);
  EXPECT_EQ(hunter->GetState(), BadState::Dance);
  EXPECT_EQ(nearHunter->GetState(), BadState::Dance);

  auto [fresh, freshHunter] = Pair({-7, 0, 45});
  while (fresh->GetState() == GoodState::Appear) {
    EXPECT_EQ(hunter->GetState(), BadState::Dance) << "an appearing bystander is nobody's target";
    Frames(1);
  }
  // One more frame, in which the dancing hunters notice the bystander that has just finished
  // appearing.
  Frames(1);
  EXPECT_EQ(hunter->GetState(), BadState::Chase);
  EXPECT_EQ(hunter->GetTarget(), fresh);
  // The new bystander came with a hunter of its own, so one bystander can be chased by several.
  EXPECT_EQ(nearHunter->GetTarget(), fresh);
}

TEST_F(PeopleTest, ABystanderThatCannotReachItsTargetChoosesAnotherAfter15Seconds) {
  Play();
  auto [good, bad] = Pair({-7, 0, 36});
  Step(1.2f);
  ASSERT_EQ(good->GetState(), GoodState::Run);
  // Held in place: it never gets there.
  good->GetAgent()->SetIsStopped(true);
  bad->GetAgent()->SetIsStopped(true);
  Frames(2);
  const Vector3 target = good->GetTarget();
  // The target must still be out of reach, or arriving could explain a new target as well as being
  // stuck does.
  ASSERT_GT(good->GetAgent()->GetRemainingDistance(), GoodPeople::REACHED_DISTANCE);
  const float before = good->GetStuckTime();
  // Stops 0.1 s short of the limit. With 0.03 s already counted, the step is 15 - 0.03 - 0.1 =
  // 14.87 s; the 0.2 s step below then crosses the limit.
  Step(GoodPeople::MAX_STUCK_TIME - before - 0.1f);
  EXPECT_EQ(good->GetTarget(), target);
  EXPECT_NEAR(good->GetStuckTime(), GoodPeople::MAX_STUCK_TIME - 0.1f, 0.05f);
  Step(0.2f);
  EXPECT_NE(good->GetTarget(), target) << "a new target after 15 s";
  // The count starts again with the new target, so only the part of the last step after the limit
  // is on it.
  EXPECT_LT(good->GetStuckTime(), 0.2f);
}

// Pairs that stood still for good in soaks: a bystander against the arena's edge or in a dead end
// beside a crate, its hunter right on it and in its way out. The hunter makes way for a moment and
// the bystander gets out; the hunter then chases it again as before.
TEST_F(PeopleTest, ACorneredBystanderBreaksAwayAndItsHunterMakesWay) {
  using EType = game::EnvironmentManager::EType;
  struct Corner {
    EType arena;
    Vector3 bystander, hunter;
  };
  const Corner corners[] = {
      {EType::Environment_02, {-13.333f, 0, 51.667f}, {-12.938f, 0, 52.194f}},  // dead end beside a crate
      {EType::Environment_02, {-13.333f, 0, 50.5f}, {-12.884f, 0, 50.027f}},    // its other side
      {EType::Environment_04, {-0.667f, 0, 38.0f}, {-0.958f, 0, 37.413f}},      // a dead-end lane
      {EType::Environment_08, {-13.333f, 0, 48.0f}, {-13.307f, 0, 48.651f}},    // the straight edge
  };
  for (const Corner& c : corners) {
    SCOPED_TRACE(testing::Message() << "arena " << static_cast<int>(c.arena) - 1 << " at " << c.bystander.x << ", "
                                    << c.bystander.z);
    game::EnvironmentManager::Instance()->ManualChange(c.arena);
    generator->ResetAll();
    Frames(2);
    Play();
    auto [good, bad] = Pair(c.bystander);
    // Pair leaves the attacker 1 behind; the listed spots are only about 0.65 apart, which is what
    // corners the bystander.
    bad->GetTransform().SetPosition(c.hunter);
    bool gaveWay = false;
    float farthest = 0.0f;
    for (int i = 0; i < 60 * 10; ++i) {
      Frames(1);
      // Remembered over the whole run, because the hunter makes way only for a moment and is
      // chasing again by the end.
      gaveWay = gaveWay || bad->IsGivingWay();
      ASSERT_EQ(bad->GetAgent()->GetAvoidancePriority(), bad->IsGivingWay() ? BadPeople::GIVE_WAY_PRIORITY : 0)
          << "the least important while it makes way, its own priority otherwise";
      // The greatest distance counts, not the last one: the bystander may well run back past the
      // corner.
      farthest = std::max(farthest, Vector3::Distance(good->GetTransform().GetPosition(), c.bystander));
    }
    EXPECT_TRUE(gaveWay);
    EXPECT_GT(farthest, 3.0f) << "the bystander got out";
    EXPECT_EQ(bad->GetState(), BadState::Chase);
    EXPECT_EQ(bad->GetTarget(), good) << "still after the same bystander";
    Level()->Home();
  }
}

TEST_F(PeopleTest, WithNothingAheadTheRunTargetIsAnyPosition) {
  Play();
  GoodPeople* good = generator->CreateGoodPeople({-7, 0, 45});
  // Past the north edge of the sampled grid, facing away from it: nothing within 90 degrees ahead.
  struct Case {
    Vector3 at;
    float yaw;
    bool ahead;
  } cases[] = {{{-7, 0, 53.6f}, 0.0f, false}, {{-7, 0, 53.6f}, 180.0f, true}, {{-0.4f, 0, 40}, 90.0f, false}};
  for (const Case& c : cases) {
    // Repeated because the choice can differ from one run to the next.
    for (int i = 0; i < 20; ++i) {
      good->GetTransform().SetPositionAndRotation(c.at, Quaternion::Euler(0, c.yaw, 0));
      // Going through Rest makes Run start afresh and choose a target from the pose just set; no
      // frame passes in between.
      good->Rest();
      good->Run();
      const Vector3 t = good->GetTarget();
      const auto& all = nav->Positions();
      ASSERT_NE(std::find(all.begin(), all.end(), t), all.end()) << "a sampled position";
      // The sign tells ahead from behind. At z 53.6 with yaw 0, a target at z 50 gives -3.6; with
      // yaw 180 the same target gives 3.6.
      const float along = Vector3::Dot(t - c.at, good->GetTransform().Forward());
      if (c.ahead) {
        EXPECT_GE(along, 0.0f) << "within the cone";
      } else {
        EXPECT_LT(along, 0.0f) << "the cone is empty: any position, all behind";
      }
    }
  }
}

// The collider is off while a person appears: the gun's line passes through it.
TEST_F(PeopleTest, AShotInTheFirstSecondPassesThrough) {
  Play();
  GoodPeople* good = generator->CreateGoodPeople({-7, 0, 40});
  auto* object = SceneObject::Create("AimLine");
  // Inactive until the pose, the components and the layer mask are all set.
  object->SetActive(false);
  const Vector3 from(-7, 1, 30);
  const Vector3 chest = good->GetTransform().GetPosition() + Vector3(0, 1, 0);
  object->GetTransform().SetPositionAndRotation(from, Quaternion::LookRotation(chest - from));
  object->AddComponent<LineRenderer>();
  auto* line = object->AddComponent<framework::AutoLineRendererRaycast>();
  // A mask with the people's layer bit alone, so nothing else in the arena can stop the line.
  line->_layerMask = 1 << game::GameDefine::LAYER_PEOPLE();
  object->SetActive(true);
  int appeared = -1;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    if (good->GetState() == GoodState::Appear) {
      EXPECT_FALSE(line->IsHit()) << "frame " << i << ": appearing";
    } else if (appeared < 0) {
      appeared = i;
    }
    // Runs one frame past the change, so that the line has been cast again with the collider on.
    if (appeared >= 0 && i >= appeared + 1) break;
  }
  // Frames count from 0, so 58 means 58 frames ended in Appear, just under a second at 60 a
  // second. A bystander that never finished leaves -1 and fails here too.
  ASSERT_GE(appeared, 58) << "a second of appearance";
  ASSERT_TRUE(line->IsHit()) << "shootable once it has appeared";
  // Both sides are compared as the same base type, so the addresses can be matched.
  EXPECT_EQ(line->Hit().collider->GetSceneObject().GetComponent<game::IPeople>(), static_cast<game::IPeople*>(good));
}

TEST_F(PeopleTest, OnCompletionAttackersDieAndBystandersDance) {
  Play();
  int badDeaths = 0;
  BadPeople::OnDead.Add([&](BadPeople*) { ++badDeaths; });
  auto [a, aHunter] = Pair({-10, 0, 38});
  auto [b, bHunter] = Pair({-4, 0, 48});
  auto [c, cHunter] = Pair({-6, 0, 42});
  Step(1.5f);
  // Leaves one bystander resting, so the dance is checked from Rest as well as from Run.
  cHunter->Dead();
  Frames(1);
  ASSERT_EQ(c->GetState(), GoodState::Rest);
  // The shot above was counted too; from here only the deaths caused by completion are.
  badDeaths = 0;
  Level()->Complete(true, 0.0f);
  ASSERT_EQ(Level()->GetState(), framework::ELevelState::Complete);
  Frames(1);
  EXPECT_EQ(aHunter->GetState(), BadState::Dead);
  EXPECT_EQ(bHunter->GetState(), BadState::Dead);
  EXPECT_EQ(badDeaths, 2);
  for (GoodPeople* g : {a, b, c}) EXPECT_EQ(g->GetState(), GoodState::Dance);
}

TEST_F(PeopleTest, OnALostLevelBystandersRestAndAttackersDance) {
  Play();
  auto [good, bad] = Pair({-7, 0, 40});
  Step(1.5f);
  Level()->Complete(false, 0.0f);
  Frames(1);
  EXPECT_EQ(good->GetState(), GoodState::Rest);
  EXPECT_EQ(bad->GetState(), BadState::Dance);
  // A resting bystander would normally draw a dancing attacker back into the chase, so two more
  // seconds show that it stays put.
  Step(2.0f);
  EXPECT_EQ(bad->GetState(), BadState::Dance) << "no retargeting on a lost level";
}

TEST_F(PeopleTest, InTheTutorialAPairStandsStill) {
  Level()->Begin(true);
  ASSERT_EQ(Level()->GetState(), framework::ELevelState::Tutorial);
  auto [good, bad] = Pair({-7, 0, 40});
  // Compared as an angle difference, since a yaw of -90 may be read back as 270.
  EXPECT_NEAR(Mathf::DeltaAngle(good->GetTransform().GetEulerAngles().y, -90.0f), 0.0f, 1e-3f);
  const Vector3 goodAt = good->GetTransform().GetPosition(), badAt = bad->GetTransform().GetPosition();
  EXPECT_NEAR(Vector3::Distance(goodAt, badAt), 1.0f, 1e-4f);
  Step(3.0f);
  // The states are the usual ones; only the movement is held back, as the distances below show.
  EXPECT_EQ(good->GetState(), GoodState::Run);
  EXPECT_EQ(bad->GetState(), BadState::Chase);
  EXPECT_LT(Vector3::Distance(good->GetTransform().GetPosition(), goodAt), 0.05f);
  EXPECT_LT(Vector3::Distance(bad->GetTransform().GetPosition(), badAt), 0.05f);
}

}  // namespace
