#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Collider.h"
#include "framework/general/Helper.h"
#include "framework/particle/ParticleManager.h"
#include "framework/raycast/TouchDragger.h"
#include "game/arena/NavMeshManager.h"
#include "game/cowboy/ShellCasing.h"
#include "tests/game/main/MainSceneFixture.h"

namespace testing_main {

using framework::ELevelState;
using game::Cowboy;
using EState = game::Cowboy::EState;

// The gunslinger in the real main scene: touches through the scene's touch dragger.
class CowboyTest : public MainSceneTest {
 protected:
  void SetUp() override { LoadMain(); }
  framework::TouchDragger* Dragger() const { return cowboy->GetTouchDragger(); }
  float Yaw() const { return framework::Helper::NormalizeAngle(cowboy->GetTransform().GetLocalEulerAngles().y); }
  int LiveImpacts() const {
    int n = 0;
    for (auto* p : engine::SceneManager::FindObjectsOfType<framework::ParticleObject>())
      if (p->GetSceneObject().GetName().find("Fx_BulletImpact") != std::string::npos) ++n;
    return n;
  }
};

// A tap (down and up within the drag threshold) aims in the frame the finger is seen down and fires
// in the frame it is seen lifted. It fires at what the aim line hit when it was shown, not at the
// hit of its last active frame: held on an attacker, the gun kills it; turned away and tapped, the
// shot lands where the line points now.
TEST_F(CowboyTest, ATapAimsOnTheFrameDownAndFiresOnTheFrameUpAtTheFreshHit) {
  Play();
  auto [good, bad] = Pair({-7.0f, 0.0f, 36.0f});
  Seconds(1.2f);  // both have appeared and can be shot
  ASSERT_EQ(cowboy->GetState(), EState::Ready);
  auto* aim = cowboy->GetPistol()->GetAimLine();
  Down({270, 200});
  Frames(20);
  PointAt(*bad);
  ASSERT_TRUE(aim->IsHit());
  ASSERT_EQ(&aim->Hit().collider->GetSceneObject(), &bad->GetSceneObject());
  Up();
  Frames(1);
  EXPECT_EQ(bad->GetState(), game::BadPeople::EState::Dead);
  EXPECT_NE(good->GetState(), game::GoodPeople::EState::Dead);
  const engine::Vector3 stale = aim->Hit().point;
  Seconds(0.5f);

  cowboy->GetTransform().SetLocalEulerAngles({0, -20, 0});
  cowboy->SetAngleHand(-12.0f);
  const int impacts = LiveImpacts();
  Down({270, 200});
  Frames(1);
  EXPECT_EQ(cowboy->GetState(), EState::Aim) << "aims in the frame the finger is down";
  EXPECT_TRUE(aim->GetSceneObject().ActiveInHierarchy());
  ASSERT_TRUE(aim->IsHit());
  const engine::Vector3 fresh = aim->Hit().point;
  EXPECT_GT(engine::Vector3::Distance(fresh, stale), 2.0f) << "cast when shown";
  Up();
  Frames(1);
  EXPECT_EQ(cowboy->GetState(), EState::Shoot) << "fires in the frame the finger is lifted";
  EXPECT_FALSE(aim->GetSceneObject().ActiveInHierarchy());
  EXPECT_EQ(LiveImpacts(), impacts + 1);
  bool atFresh = false;
  for (auto* p : engine::SceneManager::FindObjectsOfType<framework::ParticleObject>())
    if (engine::Vector3::Distance(p->GetTransform().GetPosition(), fresh) < 1e-3f) atFresh = true;
  EXPECT_TRUE(atFresh) << "the impact is where the line pointed when shown";
  Frames(1);
  EXPECT_EQ(cowboy->GetState(), EState::Ready) << "a shot lasts one frame";
}

// Dragging turns him only in Play: on the home screen and in the tutorial neither the yaw nor the
// hand angle moves.
TEST_F(CowboyTest, ADragOutsidePlayChangesNeitherYawNorHandAngle) {
  auto drag = [&] {
    Down({200, 300});
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      Move({200.0f + 20.0f * i, 300.0f + 8.0f * i});
      Frames(1);
    }
    Up();
    Frames(1);
  };
  ASSERT_EQ(State(), ELevelState::Home);
  drag();
  EXPECT_FLOAT_EQ(Yaw(), 0.0f);
  EXPECT_FLOAT_EQ(cowboy->GetAngleHand(), 0.0f);

  Level()->Begin(false);  // the first play: the tutorial
  ASSERT_EQ(State(), ELevelState::Tutorial);
  Frames(2);
  const float yaw = Yaw();
  drag();
  EXPECT_FLOAT_EQ(Yaw(), yaw);
  EXPECT_FLOAT_EQ(cowboy->GetAngleHand(), 0.0f);

  // The same drag in play turns him right and raises the hand.
  Level()->Home();
  Play();
  drag();
  EXPECT_GT(Yaw(), 5.0f);
  EXPECT_GT(cowboy->GetAngleHand(), 1.0f);
}

// The yaw stops exactly at its limit, and a yaw stored as 350 is -10 before the drag is added.
// The factor is the screen's, free of its density: 100 degrees over 80 % of 540 pixels.
TEST_F(CowboyTest, YawStopsAtItsLimitAndAStored350IsMinus10) {
  EXPECT_FLOAT_EQ(cowboy->GetRotateSpeedY(), 100.0f / (540.0f * 0.8f));
  Play();
  Down({100, 300});
  Frames(1);
  for (int i = 1; i <= 30; ++i) {
    Move({100.0f + 25.0f * i, 300.0f});
    Frames(1);
  }
  EXPECT_FLOAT_EQ(Yaw(), 50.0f);
  Up();
  Frames(2);

  cowboy->GetTransform().SetLocalEulerAngles({0, 350, 0});
  Down({300, 300});
  Frames(1);
  Move({315, 300});  // past the threshold: the drag begins, nothing turns yet
  Frames(1);
  const float step = 10.0f / cowboy->GetRotateSpeedY();
  Move({315 + step, 300});
  Frames(1);
  EXPECT_NEAR(Yaw(), 0.0f, 0.01f) << "350 read as -10, plus 10";
  Up();
  Frames(1);
}

// A shot at nothing shows the blast and plays the shot and the shell, and spawns no impact.
TEST_F(CowboyTest, AShotAtNothingPlaysBothSoundsAndSpawnsNoImpact) {
  Play();
  cowboy->GetTransform().SetLocalEulerAngles({0, 0, 0});
  cowboy->SetAngleHand(50.0f);  // up into the sky
  Down({270, 300});
  Frames(20);  // the arm is up
  ASSERT_FALSE(cowboy->GetPistol()->GetAimLine()->IsHit());
  const int impacts = LiveImpacts();
  Up();
  Frames(1);
  EXPECT_EQ(cowboy->GetState(), EState::Shoot);
  EXPECT_TRUE(cowboy->GetPistol()->GetFireBlast()->GetSceneObject().ActiveSelf());
  EXPECT_EQ(Playing("gunshot"), 1);
  EXPECT_EQ(Playing("shell_casing"), 1);
  EXPECT_EQ(LiveImpacts(), impacts);

  // A shot at the ground spawns one.
  cowboy->SetAngleHand(-20.0f);
  Frames(1);
  Down({270, 300});
  Frames(20);
  ASSERT_TRUE(cowboy->GetPistol()->GetAimLine()->IsHit());
  Up();
  Frames(1);
  EXPECT_EQ(LiveImpacts(), impacts + 1);
}

// Two shots 0.05 s apart keep the blast on until 0.1 s after the second.
TEST_F(CowboyTest, TheBlastHidesATenthOfASecondAfterTheLatestShot) {
  Play();
  game::Pistol* pistol = cowboy->GetPistol();
  engine::SceneObject& blast = pistol->GetFireBlast()->GetSceneObject();
  pistol->Fire();
  engine::PlayerLoop::StepFrames(5, 0.01f);  // 0.05 s
  pistol->Fire();
  engine::PlayerLoop::StepFrames(8, 0.01f);  // 0.13 s after the first, 0.08 after the second
  EXPECT_TRUE(blast.ActiveSelf());
  engine::PlayerLoop::StepFrames(4, 0.01f);  // 0.12 after the second
  EXPECT_FALSE(blast.ActiveSelf());
}

// Shots quicker than casings settle never grow their pool: past the most out at once, the oldest
// casing goes back and the newest is thrown.
TEST_F(CowboyTest, QuickShotsTakeBackTheOldestCasingInsteadOfMakingMore) {
  Play();
  game::Pistol* pistol = cowboy->GetPistol();
  auto casings = [](bool inactiveToo) {
    return static_cast<int>(engine::SceneManager::FindObjectsOfType<game::ShellCasing>(inactiveToo).size());
  };
  const int made = casings(true);
  ASSERT_GE(made, 8) << "the pool is full before the first shot";
  for (int shot = 0; shot < 20; ++shot) {
    pistol->Fire();
    Frames(3);
  }
  EXPECT_EQ(casings(true), made);
  EXPECT_EQ(casings(false), 8);
}

// After an environment change he stands on the new ground at his starting spot; with no ground
// within 5 units of it he stays where he was.
TEST_F(CowboyTest, TheGroundSnapFollowsEveryArenaAndNeverFallsIntoNothing) {
  using EType = game::EnvironmentManager::EType;
  const engine::Vector3 start = cowboy->GetDefaultPosition();
  EXPECT_NEAR(cowboy->GetTransform().GetPosition().y, 0.0f, 1e-3f);
  cowboy->GetTransform().SetPosition(start + engine::Vector3(0, 3, 0));
  game::EnvironmentManager::Instance()->ManualChange(EType::Environment_04);
  Frames(3);
  EXPECT_NEAR(cowboy->GetTransform().GetPosition().x, start.x, 1e-4f);
  EXPECT_NEAR(cowboy->GetTransform().GetPosition().y, 0.0f, 1e-3f) << "on the boards again";

  // No arena: nothing below him.
  game::EnvironmentManager::Instance()->ManualChange(EType::None);
  cowboy->GetTransform().SetPosition(start + engine::Vector3(0, 2, 0));
  Frames(3);
  EXPECT_NEAR(cowboy->GetTransform().GetPosition().y, 2.0f, 1e-4f);
}

// The main scene's file with every list turned round: root objects, children and each object's
// components. What the game relies on between its components is declared by their types, not by
// the file: the finger is still read before the gunslinger acts on it, so he aims, and the aim line
// shows its hit, in the frame the finger is seen down.
nlohmann::json Reversed(nlohmann::json object) {
  for (const char* list : {"objects", "children", "components"}) {
    if (!object.contains(list)) continue;
    auto& items = object[list];
    std::reverse(items.begin(), items.end());
    if (std::string_view(list) != "components")
      for (auto& child : items) child = Reversed(std::move(child));
  }
  return object;
}

class ReversedMainTest : public MainSceneTest {
 protected:
  void SetUp() override {
    std::ifstream file(engine::Assets::Root() / "scenes" / "Main.json");
    ASSERT_TRUE(file) << "assets/scenes/Main.json";
    nlohmann::json reversed = Reversed(nlohmann::json::parse(file));
    engine::SceneManager::RegisterSceneBuilder(
        "MainReversed", [reversed](engine::Scene& scene) { ASSERT_TRUE(engine::SceneFile::Load(scene, reversed)); });
    LoadMain("MainReversed");
  }
};

TEST_F(ReversedMainTest, TheGunslingerStillAimsOnTheFrameOfTheTouch) {
  Play();
  Seconds(1.2f);
  ASSERT_EQ(cowboy->GetState(), EState::Ready);
  auto* aim = cowboy->GetPistol()->GetAimLine();
  cowboy->GetTransform().SetLocalEulerAngles({0, -20, 0});
  cowboy->SetAngleHand(-12.0f);  // down at the sand
  Down({270, 200});
  Frames(1);
  EXPECT_EQ(cowboy->GetState(), EState::Aim) << "aims in the frame the finger is down";
  EXPECT_TRUE(aim->GetSceneObject().ActiveInHierarchy());
  EXPECT_TRUE(aim->IsHit()) << "the line casts when shown";
  Up();
  Frames(1);
  EXPECT_EQ(cowboy->GetState(), EState::Shoot) << "fires in the frame the finger is lifted";
}

}  // namespace testing_main
