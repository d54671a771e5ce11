#include <cmath>

#include "engine/physics/Collider.h"
#include "framework/level/LevelUserData.h"
#include "framework/userdata/UserDataManager.h"
#include "game/arena/NavMeshManager.h"
#include "tests/game/main/MainSceneFixture.h"

namespace testing_main {

using framework::ELevelState;

// A player's hand: presses PLAY on the home screen, then for every attacker that has appeared puts
// a finger down, drags until the aim line lies on it and lifts the finger. Nothing but touches
// reach the game.
class WholeLevelTest : public MainSceneTest {
 protected:
  // The chest of `target` as seen along the aim line: the drag that turns the line onto it.
  engine::Vector2 Correction(const engine::Component& target) const {
    auto* aim = cowboy->GetPistol()->GetAimLine();
    engine::Vector3 want =
        target.GetTransform().GetPosition() + engine::Vector3(0, 1.1f, 0) - aim->GetTransform().GetPosition();
    engine::Vector3 have = aim->GetTransform().Forward();
    float yaw = (std::atan2(want.x, want.z) - std::atan2(have.x, have.z)) * 57.29578f;
    float pitch =
        (std::atan2(want.y, std::hypot(want.x, want.z)) - std::atan2(have.y, std::hypot(have.x, have.z))) * 57.29578f;
    const float k = cowboy->GetRotateSpeedY();
    auto limit = [](float v) { return std::fmax(-30.0f, std::fmin(30.0f, v)); };
    return {limit(yaw / k), limit(pitch / k)};
  }
  // One attempt on `bad`: true when the shot was fired with the line on it.
  bool ShootAt(game::BadPeople* bad) {
    engine::Vector2 at{270, 300};
    Down(at);
    Frames(18);  // the gun comes up
    at.x += 12;  // past the drag threshold
    Move(at);
    Frames(1);
    auto* aim = cowboy->GetPistol()->GetAimLine();
    for (int frame = 0; frame < 240; ++frame) {
      if (bad->GetState() == game::BadPeople::EState::Dead) break;
      if (aim->IsHit() && aim->Hit().collider && &aim->Hit().collider->GetSceneObject() == &bad->GetSceneObject()) {
        Up();
        Frames(1);
        return true;
      }
      at = at + Correction(*bad);
      Move(at);
      Frames(1);
    }
    Up();
    Frames(1);
    return false;
  }
};

TEST_F(WholeLevelTest, ALevelPlayedFromTouchesIsWonAndTheNextOneUnlocked) {
  LoadMain();
  SkipTutorial();
  ASSERT_EQ(State(), ELevelState::Home);
  // PLAY, where the home screen shows it (the button waits a moment before it takes taps).
  Seconds(0.5f);
  Down({270, 385});
  Frames(1);
  Up();
  Frames(2);
  ASSERT_EQ(State(), ELevelState::Play);
  const int pairs = manager->GetDifficult().PeopleCount;
  ASSERT_EQ(pairs, 5);

  int shots = 0;
  for (int tick = 0; tick < 4000 && State() == ELevelState::Play; ++tick) {
    game::BadPeople* target = nullptr;
    for (const auto& b : generator->GetBadPeoples())
      if (b && b->GetState() == game::BadPeople::EState::Chase) target = b.Get();
    if (!target) {
      Frames(1);
      continue;
    }
    ShootAt(target);
    ++shots;
    Frames(10);
  }
  EXPECT_EQ(State(), ELevelState::Complete) << "after " << shots << " shots, " << manager->GetBadPeopleDeadCount()
                                            << " attackers and " << manager->GetGoodPeopleDeadCount() << " bystanders";
  EXPECT_EQ(manager->GetBadPeopleDeadCount(), pairs);
  EXPECT_FLOAT_EQ(Level()->GetProgressRatio(), 1.0f);
  EXPECT_EQ(Level()->GetProgressScore(), pairs * manager->GetDifficult().ScoreMultiplier);
  EXPECT_EQ(Level()->GetHighestLevel(), 2) << "the next level is unlocked";

  // NEXT, tapped where the complete screen shows it, goes to the home screen of the next level, in
  // its own arena, with the gunslinger back on his feet.
  Seconds(1.2f);
  Down({270, 350});
  Frames(1);
  Up();
  Seconds(1.2f);  // NEXT waits its delay before it goes
  Frames(3);
  EXPECT_EQ(State(), ELevelState::Home);
  EXPECT_EQ(cowboy->GetState(), game::Cowboy::EState::Idle);
  EXPECT_EQ(Level()->GetProgressLevel(), 2);
  EXPECT_EQ(game::EnvironmentManager::Instance()->GetEnvironmentType(),
            game::EnvironmentManager::EType::Environment_01);
  EXPECT_NE(engine::SceneManager::GetSceneByName("Environment_01"), nullptr);
  EXPECT_EQ(engine::SceneManager::GetSceneByName("Environment_00"), nullptr);
  EXPECT_FALSE(game::NavMeshManager::Instance()->Positions().empty());
}

}  // namespace testing_main
