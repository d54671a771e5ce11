/*
 * Drives a people generator through whole seconds of simulated play and checks when pairs come
 * out, how deaths and revives empty its lists, and how its pools are reused. A test puts the level
 * in Play and either arms the generator, which then spawns as the frames are stepped, or makes
 * pairs by hand with no timer involved. Time moves only when a test steps the player loop, so
 * spawn times can be worked out from the first delay and the interval. The lists hold the living,
 * while the current count also includes those who died since the last reset.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "tests/game/people/PeopleFixture.h"

using namespace engine;
using game::BadPeople;
using game::GoodPeople;
using game::PeopleGenerator;
using GoodState = GoodPeople::EState;
using testing_people::FRAME;

namespace {

class PeopleGeneratorTest : public testing_people::PeopleFixture {
 protected:
  PeopleGeneratorTest() {
    PeopleGenerator::OnGoodPeopleDead.Add([this] { ++goodDeaths; });
    PeopleGenerator::OnBadPeopleDead.Add([this] { ++badDeaths; });
  }
  // The limits go in before Init, which arms the generator. A count of 0 means no limit.
  void Arm(int count, float minInterval, float maxInterval) {
    generator->SetCount(count);
    generator->SetMinInterval(minInterval);
    generator->SetMaxInterval(maxInterval);
    generator->Init();
  }
  int goodDeaths = 0;
  int badDeaths = 0;
};

TEST_F(PeopleGeneratorTest, ExactlyCountPairsComeOut) {
  Play();
  Arm(5, 0.2f, 0.4f);
  // With the longest interval the fifth pair is out by 1 + 4 * 0.4 = 2.6 s, so a sixth would have
  // over 7 s to show itself.
  Step(10.0f);
  EXPECT_EQ(generator->GetCurrentCount(), 5);
  EXPECT_EQ(generator->GetGoodPeoples().size(), 5u);
  EXPECT_EQ(generator->GetBadPeoples().size(), 5u);
  // Each pair shares its spawn point until the attacker steps behind: they start 1 apart.
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(generator->GetBadPeoples()[i]->GetTarget(), generator->GetGoodPeoples()[i].Get());
}

TEST_F(PeopleGeneratorTest, WithoutACountPairsKeepComing) {
  Play();
  // Lifts the cap on living attackers, which would otherwise hold spawning at ten pairs, since
  // nobody dies here.
  generator->_maxConcurrentBadPeople = 1000;
  Arm(0, 0.2f, 0.2f);
  Step(1.0f + 0.2f * 29 + FRAME);  // the first after 1 s, then one every 0.2 s
  EXPECT_EQ(generator->GetCurrentCount(), 30);
}

TEST_F(PeopleGeneratorTest, NothingSpawnsOutsidePlayOrUnarmed) {
  // Armed but not in Play first, then in Play but disarmed by ResetAll, so each condition is shown
  // to block spawning by itself.
  Arm(0, 0.1f, 0.1f);
  Level()->Home();
  Step(3.0f);
  EXPECT_EQ(generator->GetCurrentCount(), 0) << "home screen";
  generator->ResetAll();
  Play();
  Step(3.0f);
  EXPECT_EQ(generator->GetCurrentCount(), 0) << "not armed";
}

TEST_F(PeopleGeneratorTest, AtTheCapOfTenThePairWaitsForADeath) {
  Play();
  Arm(0, 0.1f, 0.1f);
  // The tenth pair is due at 1 + 9 * 0.1 = 1.9 s; the extra frame absorbs rounding.
  Step(1.0f + 0.1f * 9 + FRAME);
  ASSERT_EQ(generator->GetCurrentCount(), 10);
  Step(2.0f);
  EXPECT_EQ(generator->GetCurrentCount(), 10) << "ten attackers alive";
  EXPECT_LE(generator->GetInterval(), 0.0f) << "the interval ran out meanwhile";
  // Dead takes the attacker off the list at once. The interval has already run out, so the very
  // next frame spawns, without a fresh 0.1 s wait.
  generator->GetBadPeoples()[3]->Dead();
  EXPECT_EQ(generator->GetBadPeoples().size(), 9u);
  Frames(1);
  EXPECT_EQ(generator->GetCurrentCount(), 11) << "spawned in the frame of the death";
  EXPECT_EQ(generator->GetBadPeoples().size(), 10u);
}

TEST_F(PeopleGeneratorTest, AnOvershotIntervalShortensTheNextDelay) {
  Play();
  // Set before Arm, because Init starts the countdown from it.
  generator->_firstTime = 0.1f;
  Arm(0, 2.0f, 2.0f);
  // The step passes the 0.1 s delay by 0.15 s, and that excess comes off the next interval: 2.0 -
  // 0.15 = 1.85 s.
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(generator->GetCurrentCount(), 1) << "one pair for a long frame";
  EXPECT_NEAR(generator->GetInterval(), 2.0f - 0.15f, 1e-5f);
  PlayerLoop::StepFrames(7, 0.25f);  // 1.75 s: 0.1 s left
  EXPECT_EQ(generator->GetCurrentCount(), 1);
  // Again 0.25 s against the 0.1 s left, so the same 0.15 s is carried over.
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(generator->GetCurrentCount(), 2);
  EXPECT_NEAR(generator->GetInterval(), 2.0f - 0.15f, 1e-4f);
}

TEST_F(PeopleGeneratorTest, TheDeadGoBackToTheirPoolsAfterThreeSeconds) {
  Play();
  auto [good, bad] = Pair({-7, 0, 40});
  Step(1.5f);
  good->Dead();
  bad->Dead();
  EXPECT_EQ(goodDeaths, 1);
  EXPECT_EQ(badDeaths, 1);
  EXPECT_TRUE(generator->GetGoodPeoples().empty());
  EXPECT_TRUE(generator->GetBadPeoples().empty());
  // 2.9 s and then 3.1 s after the deaths bracket the three seconds a body stays.
  Step(2.9f);
  EXPECT_TRUE(good->GetSceneObject().ActiveInHierarchy()) << "the body stays";
  EXPECT_TRUE(bad->GetSceneObject().ActiveInHierarchy());
  Step(0.2f);
  EXPECT_FALSE(good->GetSceneObject().ActiveInHierarchy()) << "given back";
  EXPECT_FALSE(bad->GetSceneObject().ActiveInHierarchy());
  // Reused: the next pair comes from the same objects, reset.
  auto [again, againBad] = Pair({-5, 0, 45});
  EXPECT_EQ(again->GetState(), GoodState::Appear);
  EXPECT_TRUE(again->IsInitialized());
  (void)againBad;
}

TEST_F(PeopleGeneratorTest, AReviveWithinTheThreeSecondsTakesEveryoneAtOnce) {
  Play();
  Arm(0, 0.5f, 0.5f);
  Step(3.0f);
  // Pairs are due at 1.0, 1.5, 2.0, 2.5 and 3.0 s; the last falls on the edge of the step, so only
  // four are certain.
  ASSERT_GE(generator->GetCurrentCount(), 4);
  // Kept by pointer because Dead removes the bystander from the list while the body is still in
  // the scene.
  GoodPeople* body = generator->GetGoodPeoples()[0].Get();
  body->Dead();
  Step(1.0f);
  LogCapture log;
  generator->Revive();
  EXPECT_FALSE(body->GetSceneObject().ActiveInHierarchy()) << "the body goes at once";
  EXPECT_TRUE(generator->GetGoodPeoples().empty());
  EXPECT_TRUE(generator->GetBadPeoples().empty());
  EXPECT_EQ(generator->GetCurrentCount(), 0);
  EXPECT_FLOAT_EQ(generator->GetInterval(), generator->_firstTime);
  EXPECT_TRUE(generator->IsInitialized());
  int active = 0;
  for (auto* p : SceneManager::FindObjectsOfType<GoodPeople>()) active += p->GetSceneObject().ActiveInHierarchy();
  EXPECT_EQ(active, 0);
  // The give-back was due 2 s after the revive, so this step runs past it.
  Step(3.0f);  // the pending give-back finds nothing to do; spawning has started again
  EXPECT_EQ(log.Count(ELogLevel::Warning), 0);
  EXPECT_GE(generator->GetCurrentCount(), 1);
}

TEST_F(PeopleGeneratorTest, TheNearestLiveTarget) {
  Play();
  EXPECT_EQ(generator->GetNearestLiveTarget({-7, 0, 40}), nullptr) << "nobody";
  GoodPeople* first = generator->CreateGoodPeople({-9, 0, 40});
  GoodPeople* second = generator->CreateGoodPeople({-5, 0, 40});
  EXPECT_EQ(generator->GetNearestLiveTarget({-7, 0, 40}), nullptr) << "still appearing";
  Step(1.2f);  // no chasers: both rest
  ASSERT_EQ(first->GetState(), GoodState::Rest);
  ASSERT_EQ(second->GetState(), GoodState::Rest);
  const Vector3 a(-9, 0, 40), b(-5, 0, 40);
  // Placed by hand so that the distances are exact: both stand 2 away from the first query point.
  first->GetTransform().SetPosition(a);
  second->GetTransform().SetPosition(b);
  EXPECT_EQ(generator->GetNearestLiveTarget({-7, 0, 40}), first) << "equal distances: the first spawned";
  EXPECT_EQ(generator->GetNearestLiveTarget({-7, 0, 40.5f}), first);
  EXPECT_EQ(generator->GetNearestLiveTarget(b), second);
  first->Run();
  // The runner is at distance 0 and the resting one at 4, yet the resting one is chosen.
  EXPECT_EQ(generator->GetNearestLiveTarget(a), second) << "a resting one beats a running nearer one";
  second->Dead();
  EXPECT_EQ(generator->GetNearestLiveTarget(b), first) << "nobody rests: the nearest running one";
  first->Dance();
  EXPECT_EQ(generator->GetNearestLiveTarget(b), first);
}

TEST_F(PeopleGeneratorTest, AvoidancePrioritiesFollowTheSpawnOrder) {
  Play();
  Arm(3, 0.1f, 0.1f);
  Step(1.5f);
  ASSERT_EQ(generator->GetCurrentCount(), 3);
  // Nobody has died, so an index in the lists is also the spawn order.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(generator->GetBadPeoples()[static_cast<std::size_t>(i)]->GetAgent()->GetAvoidancePriority(), i);
    EXPECT_EQ(generator->GetGoodPeoples()[static_cast<std::size_t>(i)]->GetAgent()->GetAvoidancePriority(),
              PeopleGenerator::GOOD_PEOPLE_AVOIDANCE_PRIORITY_OFFSET + i);
  }
}

// Level after level with the same count of pairs, the pools hold what the first level needed:
// every template is drawn, but a new copy is made only when no pool of that side has an idle one.
TEST_F(PeopleGeneratorTest, LevelAfterLevelThePoolsHoldNoMoreThanWereOutAtOnce) {
  constexpr int PAIRS = 15;
  Play();
  framework::ObjectPoolDictionary* dictionary = generator->GetDictionary();
  int afterFirst = 0;
  std::set<std::string> looks;
  for (int level = 0; level < 20; ++level) {
    for (int i = 0; i < PAIRS; ++i) {
      // Made directly, so the fifteen attackers are not held back by the cap of ten.
      auto [good, bad] = Pair(nav->RandomPosition());
      looks.insert(good->GetName());
      looks.insert(bad->GetName());
    }
    Frames(1);
    generator->Revive();
    if (level == 0) afterFirst = dictionary->InstanceCount();
  }
  // Thirty people were out at once; the one copy each pool starts with counts towards them.
  EXPECT_EQ(afterFirst, 2 * PAIRS);
  EXPECT_EQ(dictionary->InstanceCount(), afterFirst);
  EXPECT_EQ(looks.size(), 7u) << "every character still comes out";
}

TEST_F(PeopleGeneratorTest, PoolsAreMadePerTemplateWithOneEach) {
  framework::ObjectPoolDictionary* dictionary = generator->GetDictionary();
  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(dictionary->GetName(), "PoolDictionary_PeopleGenerator");
  EXPECT_EQ(dictionary->PoolCount(), 7);
  EXPECT_EQ(dictionary->InstanceCount(), 7);
}

}  // namespace

namespace {

// Between levels the generator makes room for a level's pairs, so that spawning in play (the
// lists of who is out) never grows a list.
TEST_F(PeopleGeneratorTest, BetweenLevelsTheListsOfWhoIsOutMakeRoomForTheLevel) {
  constexpr int PAIRS = 12;
  Arm(PAIRS, 0.1f, 0.1f);
  Level()->Home();
  // No pair has come out by now, so the capacity cannot be the result of the lists growing as
  // people were added.
  Frames(1);
  EXPECT_GE(generator->GetGoodPeoples().capacity(), static_cast<std::size_t>(PAIRS));
  EXPECT_GE(generator->GetBadPeoples().capacity(), static_cast<std::size_t>(PAIRS));
}

}  // namespace
