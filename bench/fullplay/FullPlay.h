// The whole game in play for the benchmarks: the main scene as highnoon loads it (the null or the
// offscreen renderer, the loopback mixer really mixing), its play screen shown, a hand on the
// screen aiming and firing, and the people generator kept at its cap of live attackers with their
// bystanders. Used by bench/fullplay (headless) and bench/render (offscreen).
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/testing/ScriptedAdsSdk.h"
#include "engine/ads/testing/ScriptedConsent.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/StaticBatching.h"
#include "engine/ui/RectTransform.h"
#include "framework/difficult/DifficultManager.h"
#include "framework/level/LevelBeginButton.h"
#include "framework/level/LevelManager.h"
#include "framework/objectpool/ObjectPool.h"
#include "framework/objectpool/ObjectPoolDictionary.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "game/GameTypes.h"
#include "game/MainGameManager.h"
#include "game/cowboy/Cowboy.h"
#include "game/cowboy/Pistol.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"

namespace fullplay {

constexpr float FRAME = 1.0f / 60.0f;
constexpr float RAD_TO_DEG = 57.29578f;

using framework::ELevelState;
using framework::LevelManager;

// A player's finger on the play screen. It goes down, waits for the gun to come up, then drags a
// little each frame to bring the aim line onto the person it picked; once the line has been on it
// for a moment (or the try has gone on too long) the finger lifts and the shot goes off; the next
// frame it goes down again. Only touches reach the game; the hand reads what a player sees. It
// picks the oldest attacker, or the oldest bystander nobody hunts while there are more bystanders
// than attackers: every shot attacker brings a new pair, and so the arena keeps as many bystanders
// as attackers, as at the peak of a level.
class Hand {
 public:
  static constexpr engine::Vector2 START{270.0f, 300.0f};
  static constexpr int RAISE_FRAMES = 18;  // the gun comes up before the drag starts
  static constexpr int MIN_HOLD = 36;      // frames the aim line is shown before a shot at the earliest
  static constexpr int MAX_HOLD = 150;     // frames after which the finger lifts on a miss
  static constexpr float MAX_STEP = 30.0f;

  explicit Hand(game::MainGameManager& manager) : _manager(manager) {}

  // Queues this frame's touch, before the frame runs.
  void Frame() {
    game::Cowboy* cowboy = _manager.GetCowboy();
    framework::AutoLineRendererRaycast* aim = cowboy->GetPistol()->GetAimLine();
    if (!_down) {
      Queue(engine::EPointerAction::Down, START);
      _down = true;
      _held = 0;
      _target = Pick();
      return;
    }
    ++_held;
    engine::Component* target = _target.Get();
    if (!Alive(target)) _target = target = Pick();
    const bool onTarget = target && aim->IsHit() && aim->Hit().collider &&
                          &aim->Hit().collider->GetSceneObject() == &target->GetSceneObject();
    if ((onTarget && _held >= MIN_HOLD) || _held >= MAX_HOLD) {
      Queue(engine::EPointerAction::Up, _finger);
      _down = false;
      ++_shots;
      return;
    }
    if (_held < RAISE_FRAMES) return;
    engine::Vector2 step{12.0f, 0.0f};  // past the drag threshold on the first move
    if (_held > RAISE_FRAMES && target) step = Correction(*cowboy, *aim, *target);
    Queue(engine::EPointerAction::Move, _finger + step);
  }

  long long Shots() const { return _shots; }

 private:
  static bool Alive(const engine::Component* people) {
    if (auto* bad = dynamic_cast<const game::BadPeople*>(people))
      return bad->GetState() != game::BadPeople::EState::Dead;
    auto* good = dynamic_cast<const game::GoodPeople*>(people);
    return good && good->GetState() != game::GoodPeople::EState::Dead;
  }
  engine::Component* Pick() const {
    const game::PeopleGenerator& generator = *_manager.GetPeopleGenerator();
    if (generator.GetGoodPeoples().size() > generator.GetBadPeoples().size())
      for (const auto& ref : generator.GetGoodPeoples()) {
        game::GoodPeople* good = ref.Get();
        if (!good || good->GetState() == game::GoodPeople::EState::Appear ||
            good->GetState() == game::GoodPeople::EState::Dead)
          continue;
        const auto& bads = generator.GetBadPeoples();
        if (std::none_of(bads.begin(), bads.end(), [good](const auto& b) { return b && b->GetTarget() == good; }))
          return good;
      }
    for (const auto& ref : generator.GetBadPeoples())
      if (game::BadPeople* bad = ref.Get(); bad && bad->GetState() == game::BadPeople::EState::Chase) return bad;
    return nullptr;
  }
  // The drag that turns the aim line onto the target's chest, a step at most per frame.
  static engine::Vector2 Correction(const game::Cowboy& cowboy, const framework::AutoLineRendererRaycast& aim,
                                    const engine::Component& target) {
    const engine::Vector3 want =
        target.GetTransform().GetPosition() + engine::Vector3(0, 1.1f, 0) - aim.GetTransform().GetPosition();
    const engine::Vector3 have = aim.GetTransform().Forward();
    const float yaw = (std::atan2(want.x, want.z) - std::atan2(have.x, have.z)) * RAD_TO_DEG;
    const float pitch =
        (std::atan2(want.y, std::hypot(want.x, want.z)) - std::atan2(have.y, std::hypot(have.x, have.z))) * RAD_TO_DEG;
    const float k = std::max(cowboy.GetRotateSpeedY(), 1e-3f);
    return {std::clamp(yaw / k, -MAX_STEP, MAX_STEP), std::clamp(pitch / k, -MAX_STEP, MAX_STEP)};
  }
  void Queue(engine::EPointerAction action, engine::Vector2 at) {
    _finger = at;
    engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, action, at});
  }

  game::MainGameManager& _manager;
  engine::Ref<engine::Component> _target;
  engine::Vector2 _finger = START;
  bool _down = false;
  int _held = 0;
  long long _shots = 0;
};

// The main scene in Play at 540 x 960 (on the null device or offscreen, static batching on or
// off), the first play's tutorial already seen, PLAY tapped on the home screen. The difficulty in
// force is a peak record: the level never runs out of attackers nor is lost, and a pair comes
// every 0.2 to 0.4 s (for 10 pairs; proportionally faster for more) until `pairs` attackers are
// alive.
struct FullPlay {
  std::optional<engine::World> world{std::in_place};
  game::MainGameManager* manager = nullptr;
  game::PeopleGenerator* generator = nullptr;
  std::optional<Hand> hand;
  std::string error;

  explicit FullPlay(int pairs, engine::EGraphicsMode mode = engine::EGraphicsMode::Null, bool staticBatching = true) {
    if (!engine::ProjectSettings::Load()) {
      error = "no project settings (HN_ASSETS?)";
      return;
    }
    engine::RegisterRenderTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    framework::RegisterFrameworkTypes();
    game::RegisterGameTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    engine::Consent::SetService(std::make_unique<engine::ScriptedConsent>());
    engine::Ads::SetSdk(std::make_unique<engine::ScriptedAdsSdk>());
    engine::GraphicsSettings graphics;
    graphics.mode = mode;
    graphics.window.width = 540;
    graphics.window.height = 960;
    graphics.window.msaaSamples = 0;
    engine::AudioSettings audio;
    audio.mode = engine::EAudioMode::Loopback;
    if (!engine::Graphics::Start(graphics) || !engine::Audio::Start(audio)) {
      error = "no graphics or no loopback mixer: " + engine::Graphics::LastError();
      return;
    }
    if (mode == engine::EGraphicsMode::Null) engine::Screen::SetSize(540, 960);
    engine::StaticBatching::SetEnabled(staticBatching);
    engine::PlayerLoop::SetTargetFrameRate(-1);
    if (!engine::SceneManager::LoadScene("Main")) {
      error = "the main scene does not load (run highnoon-assets)";
      return;
    }
    engine::Random::InitState(1);
    engine::PlayerLoop::StepFrames(3, FRAME);
    manager = game::MainGameManager::HasInstance(true) ? game::MainGameManager::Instance() : nullptr;
    generator = manager ? manager->GetPeopleGenerator() : nullptr;
    if (!generator || !manager->GetCowboy() || !manager->GetCowboy()->GetPistol()) {
      error = "the main scene has no game manager, people or gunslinger";
      return;
    }
    framework::UserDataManager::Instance()->GetData<framework::UserData>()->SetFirstTimePlay(false);
    framework::DifficultData peak;
    peak.PeopleCount = 1 << 30;
    peak.AllowGoodPeopleDeadCount = 1 << 30;
    peak.PeopleMinInterval = 2.0f / static_cast<float>(pairs);
    peak.PeopleMaxInterval = 4.0f / static_cast<float>(pairs);
    peak.ScoreMultiplier = 10;
    framework::DifficultManager::OnDifficultChanged.Raise(peak);
    generator->_maxConcurrentBadPeople = pairs;

    engine::PlayerLoop::StepSeconds(0.5f, FRAME);  // PLAY takes taps after a moment
    const std::optional<engine::Vector2> play = BeginButton();
    if (!play) {
      error = "the home screen shows no PLAY button";
      return;
    }
    engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, engine::EPointerAction::Down, *play});
    engine::PlayerLoop::StepFrames(1, FRAME);
    engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, engine::EPointerAction::Up, *play});
    engine::PlayerLoop::StepFrames(2, FRAME);
    if (LevelManager::Instance()->GetState() != ELevelState::Play) {
      error = "PLAY did not start the level";
      return;
    }
    WarmPools(pairs);
    hand.emplace(*manager);
  }
  ~FullPlay() {
    engine::Audio::Shutdown();
    engine::Graphics::Shutdown();
    world.reset();
    engine::Prefs::SetStore(nullptr);
  }

  void Frame() {
    hand->Frame();
    engine::PlayerLoop::Step(FRAME);
  }
  // Every person's pool holds as many idle copies as a busy arena takes of one look: the people
  // pick their template at random, and the shot stay on the ground for a while before they go back.
  void WarmPools(int pairs) const {
    framework::ObjectPoolDictionary* dictionary = generator->GetDictionary();
    const int looks = static_cast<int>(std::max(generator->_goodPeopleTemplates.size(), std::size_t{1}));
    const int copies = std::max(16, 3 * pairs / looks + 8);
    auto warm = [&](auto* templ) {
      auto* pool = templ ? dictionary->FindByTemplate(templ) : nullptr;
      if (!pool) return;
      std::vector<decltype(templ)> out;
      for (int i = pool->AvailableCount(); i < copies; ++i) out.push_back(pool->Spawn());
      for (auto* copy : out) pool->Despawn(copy);
    };
    for (const auto& t : generator->_goodPeopleTemplates) warm(t.Get());
    for (const auto& t : generator->_badPeopleTemplates) warm(t.Get());
  }
  bool Playing() const { return LevelManager::Instance()->GetState() == ELevelState::Play; }
  int Attackers() const { return static_cast<int>(generator->GetBadPeoples().size()); }
  int Bystanders() const { return static_cast<int>(generator->GetGoodPeoples().size()); }

 private:
  static std::optional<engine::Vector2> BeginButton() {
    for (auto* button : engine::SceneManager::FindObjectsOfType<framework::LevelBeginButton>()) {
      auto* rect = button->GetSceneObject().GetComponent<engine::RectTransform>();
      if (!rect || !button->GetSceneObject().ActiveInHierarchy()) continue;
      const engine::Rect r = rect->GetScreenRect();
      if (r.width > 0.0f && r.height > 0.0f) return engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    return std::nullopt;
  }
};

}  // namespace fullplay
