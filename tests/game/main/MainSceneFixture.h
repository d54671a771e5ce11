#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/testing/ScriptedAdsSdk.h"
#include "engine/ads/testing/ScriptedConsent.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/vibration/Vibration.h"
#include "engine/vibration/testing/ScriptedVibrator.h"
#include "framework/level/LevelManager.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"
#include "game/GameTypes.h"
#include "game/MainGameManager.h"
#include "game/arena/EnvironmentManager.h"
#include "game/cowboy/Cowboy.h"
#include "game/cowboy/Pistol.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"

namespace testing_main {

constexpr float FRAME = 1.0f / 60.0f;

// The game as the player gets it: the real main scene (assets/scenes/Main.json) in a world of its
// own, at 540 x 960, with the player's data in memory, the ads and consent doubles (a rewarded
// video is loaded when a test fills it) and a scripted vibrator. Touches are queued as the
// platform queues them.
class MainSceneTest : public ::testing::Test {
 protected:
  MainSceneTest() {
    EXPECT_TRUE(engine::ProjectSettings::Load());
    engine::RegisterRenderTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    engine::RegisterUiTypes();
    engine::RegisterParticleTypes();
    framework::RegisterFrameworkTypes();
    game::RegisterGameTypes();
    engine::Screen::SetSize(540, 960);
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    engine::Consent::SetService(std::make_unique<engine::ScriptedConsent>());
    auto sdk = std::make_unique<engine::ScriptedAdsSdk>();
    ads = sdk.get();
    engine::Ads::SetSdk(std::move(sdk));
    auto device = std::make_unique<engine::ScriptedVibrator>();
    vibrator = device.get();
    engine::Vibration::SetDevice(std::move(device));
  }
  ~MainSceneTest() override {
    world.reset();
    engine::Prefs::SetStore(nullptr);
  }

  // Loads the main scene (or another built like it) and runs its first frames: the arena of level 1
  // is in place.
  void LoadMain(std::string_view scene = "Main") {
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    engine::Random::InitState(77);
    Frames(3);
    manager = game::MainGameManager::Instance();
    ASSERT_NE(manager, nullptr);
    cowboy = manager->GetCowboy();
    generator = manager->GetPeopleGenerator();
    ASSERT_NE(cowboy, nullptr);
    ASSERT_NE(generator, nullptr);
  }
  // Past the first play's tutorial: the next Begin plays the level.
  static void SkipTutorial() {
    framework::UserDataManager::Instance()->GetData<framework::UserData>()->SetFirstTimePlay(false);
  }
  static framework::LevelManager* Level() { return framework::LevelManager::Instance(); }
  static framework::ELevelState State() { return Level()->GetState(); }

  static void Frames(int n) { engine::PlayerLoop::StepFrames(n, FRAME); }
  static void Seconds(float s) { engine::PlayerLoop::StepSeconds(s, FRAME); }

  // A finger: down, moved, lifted (as the platform reports them; seen in the next frame).
  void Down(engine::Vector2 at) {
    _finger = at;
    engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, engine::EPointerAction::Down, at});
  }
  void Move(engine::Vector2 at) {
    _finger = at;
    engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, engine::EPointerAction::Move, at});
  }
  void Up() { engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, engine::EPointerAction::Up, _finger}); }

  // Sound sources playing the clip of this name now.
  static int Playing(std::string_view clip) {
    int n = 0;
    for (auto* source : engine::SceneManager::FindObjectsOfType<engine::AudioSource>(true))
      if (source->GetClip() && source->GetClip()->Name() == clip && source->IsPlaying()) ++n;
    return n;
  }
  // The level in Play, the tutorial of the first play passed.
  void Play() {
    SkipTutorial();
    Level()->Begin(false);
    ASSERT_EQ(State(), framework::ELevelState::Play);
    Frames(1);
  }
  // A bystander and its attacker at `position`, past their appearing second (they can be shot).
  std::pair<game::GoodPeople*, game::BadPeople*> Pair(engine::Vector3 position) {
    game::GoodPeople* good = generator->CreateGoodPeople(position);
    game::BadPeople* bad = generator->CreateBadPeople(position, good);
    return {good, bad};
  }
  // Aims the aim line's ray straight at `target` (a person's chest) by turning the body and the hand
  // with the cowboy's own operations, the aim line left to cast on its next update.
  void PointAt(const engine::Component& target) {
    auto* aim = cowboy->GetPistol()->GetAimLine();
    for (int i = 0; i < 4; ++i) {
      engine::Vector3 muzzle = aim->GetTransform().GetPosition();
      engine::Vector3 goal = target.GetTransform().GetPosition() + engine::Vector3(0, 1.1f, 0);
      engine::Vector3 want = goal - muzzle;
      engine::Vector3 have = aim->GetTransform().Forward();
      float yawError = (std::atan2(want.x, want.z) - std::atan2(have.x, have.z)) * 57.29578f;
      float pitchError =
          (std::atan2(want.y, std::hypot(want.x, want.z)) - std::atan2(have.y, std::hypot(have.x, have.z))) * 57.29578f;
      engine::Vector3 e = cowboy->GetTransform().GetLocalEulerAngles();
      cowboy->GetTransform().SetLocalEulerAngles({0, e.y + yawError, 0});
      cowboy->RotateHandUpDown(pitchError);
      Frames(1);
    }
  }

  std::optional<engine::World> world{std::in_place};
  engine::ScriptedAdsSdk* ads = nullptr;
  engine::ScriptedVibrator* vibrator = nullptr;
  game::MainGameManager* manager = nullptr;
  game::Cowboy* cowboy = nullptr;
  game::PeopleGenerator* generator = nullptr;

 private:
  engine::Vector2 _finger;
};

}  // namespace testing_main
