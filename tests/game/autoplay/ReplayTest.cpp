// A bot's run recorded and replayed in fresh worlds: the same seed and touches give the same state
// hash, another seed another run.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "framework/level/LevelManager.h"
#include "framework/registry/FrameworkTypes.h"
#include "game/arena/ArenaTypes.h"
#include "game/arena/EnvironmentManager.h"
#include "game/arena/GameDefine.h"
#include "game/arena/NavMeshManager.h"
#include "game/autoplay/BotPlayer.h"
#include "game/autoplay/Recording.h"
#include "game/autoplay/StateDump.h"
#include "game/people/IPeople.h"
#include "game/people/PeopleGenerator.h"
#include "game/people/PeopleTemplates.h"
#include "game/people/PeopleTypes.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;
// Goes only to the bot's UsePointAim; PointShooter casts from the camera instead.
constexpr engine::Vector3 GUN{-6.75f, 1.35f, 29.6f};

// Stands in for the gunslinger: while finger 0 holds it aims at what is under it; when it lifts,
// the person there dies.
class PointShooter : public engine::Component {
  HN_TYPE(PointShooter, engine::Component)
 public:
  engine::Ref<engine::Camera> camera;
  int shots = 0;

 protected:
  // An Ended touch is still in the list but counts as lifted, so the shot goes off in that frame
  // and only once: held gives _was = true, Ended fires and clears it, the next frame does nothing.
  // The aim point is the one from the last held frame.
  void OnUpdate() override {
    const bool touch =
        engine::Input::TouchCount() > 0 && engine::Input::Touches()[0].phase != engine::ETouchPhase::Ended;
    if (touch) _last = engine::Input::Touches()[0].position;
    if (_was && !touch) Fire();
    _was = touch;
  }

 private:
  void Fire() {
    ++shots;
    const engine::Ray ray = camera->ScreenPointToRay(_last);
    // The environment is in the mask so that it can stop the shot; with people alone the ray would
    // reach someone standing behind a wall. The layer check below then drops such hits.
    const int mask = (1 << game::GameDefine::LAYER_ENVIRONMENT()) | (1 << game::GameDefine::LAYER_PEOPLE());
    auto hit = engine::Physics::Raycast(ray, 200.0f, mask);
    if (!hit || !hit->collider) return;
    engine::SceneObject& object = hit->collider->GetSceneObject();
    if (object.GetLayer() != game::GameDefine::LAYER_PEOPLE()) return;
    // Bystanders die here as well as attackers; the run's kill count comes from the generator's
    // event, not from this class.
    if (auto* people = object.GetComponent<game::IPeople>()) people->Dead();
  }
  bool _was = false;
  engine::Vector2 _last;
};

// What one run leaves behind once its world is gone. `touches` stays empty for a replay, which has
// no recorder.
struct RunResult {
  std::string hash;
  int frames = 0;
  int kills = 0;
  engine::InputScript touches;
};

// One run in a world of its own: arena 0, the generator armed, the level in Play; the bot plays it
// (and is recorded) or, given `replay`, the recorded touches do.
RunResult RunOnce(int seed, const engine::InputScript* replay, int frames) {
  RunResult result;
  engine::World world;
  EXPECT_TRUE(engine::ProjectSettings::Load());
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  engine::RegisterRenderTypes();
  engine::RegisterAnimationTypes();
  framework::RegisterFrameworkTypes();
  game::RegisterArenaTypes();
  game::RegisterPeopleTypes();
  // A fresh store in memory for each run, so progress saved by one run cannot change how the next
  // one starts.
  engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
  engine::Screen::SetSize(540, 960);
  engine::SceneManager::CreateScene("Main");
  game::EnvironmentManager::Instance();
  game::NavMeshManager::Instance();
  engine::PlayerLoop::Step(FRAME);
  // Seeded after the managers' first step and before the people are set up, so whatever that step
  // draws does not matter and both kinds of run go on from the same random state.
  engine::Random::InitState(seed);

  engine::SceneObject* eye = engine::SceneObject::Create("Camera");
  eye->SetTag(engine::Camera::MAIN_CAMERA_TAG);
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->SetFieldOfView(60.0f);
  // Looks along +z and down by about 20 degrees: a drop of 6.5 over a distance of 17.5.
  eye->GetTransform().SetPosition({-7.0f, 6.5f, 23.5f});
  eye->GetTransform().LookAt({-7.0f, 0.0f, 41.0f});
  engine::SceneObject* templates = engine::SceneObject::Create("Templates");
  templates->SetActive(false);
  engine::SceneObject* object = engine::SceneObject::Create("PeopleGenerator");
  // Kept inactive until Fill has given it the templates, so it does not come alive without them.
  object->SetActive(false);
  auto* generator = object->AddComponent<game::PeopleGenerator>();
  game::PeopleTemplates::Fill(*generator, &templates->GetTransform());
  object->SetActive(true);
  auto* shooter = engine::SceneObject::Create("Shooter")->AddComponent<PointShooter>();
  shooter->camera = camera;
  framework::LevelManager* level = framework::LevelManager::Instance();
  level->Begin(false);
  // With an empty store the first Begin can lead to the tutorial; the second call is there to move
  // on to Play.
  if (level->GetState() != framework::ELevelState::Play) level->Begin(false);
  generator->Init();

  int kills = 0;
  // The event is static but `kills` belongs to this call, so the subscription is a local declared
  // after it and is destroyed first.
  auto subscription = game::PeopleGenerator::OnBadPeopleDead.Subscribe([&] { ++kills; });
  std::optional<game::TouchRecorder> recorder;
  if (replay) {
    engine::Input::PlayScript(*replay);
  } else {
    // The recorder's zero is taken at the point where a replay starts its script, so the recorded
    // times line up in both.
    recorder.emplace(engine::Time::RealtimeSinceStartup(), FRAME);
    auto* bot = engine::SceneObject::Create("Bot")->AddComponent<game::BotPlayer>();
    game::BotPlayer::Settings settings;
    settings.skill = 0.8f;
    // The bot has a seed of its own, here 7 * 7919 = 55433 for seed 7. A replay has no bot, so the
    // runs can match only if the bot leaves engine::Random alone.
    settings.seed = static_cast<std::uint32_t>(seed) * 7919u;
    bot->SetSettings(settings);
    bot->SetGenerator(generator);
    bot->UsePointAim(camera, GUN);
    bot->SetTouchSink([&](const engine::PointerEvent& e, double now) { recorder->Queued(e, now); });
  }
  engine::PlayerLoop::StepFrames(frames, FRAME);
  game::StateDump dump;
  result.hash = game::StateDump::HashText(game::StateDump::Hash(game::StateDump::ToJson(dump.Take())));
  // The engine's own counter, since `frames` leaves out the step taken before seeding.
  result.frames = static_cast<int>(engine::Time::FrameCount());
  result.kills = kills;
  if (recorder) result.touches = recorder->TakeScript();
  engine::Prefs::SetStore(nullptr);
  return result;
}

TEST(ReplayTest, ARecordedRunReplaysToTheSameHashAndAnotherSeedDiffers) {
  // 25 seconds of game time. The hashed JSON holds the frame and the time, so runs of unequal
  // length would differ for that reason alone; every run here gets the same count.
  constexpr int FRAMES = 1500;
  const RunResult live = RunOnce(7, nullptr, FRAMES);
  // Without touches and a kill, a replay that did nothing could match too and the comparison would
  // prove little.
  ASSERT_GT(live.touches.Steps().size(), 4u);
  EXPECT_GT(live.kills, 0) << "the bot shot nobody";

  // Through the file's text, as --record and --replay do.
  game::Recording rec;
  // Any text will do, as CheckVersion is not called, but Parse refuses a recording without a
  // version.
  rec.version = "test";
  rec.seed = 7;
  rec.frames = live.frames;
  rec.hash = live.hash;
  rec.script = live.touches;
  std::string error;
  auto back = game::Recording::Parse(rec.ToText(), error);
  ASSERT_TRUE(back) << error;
  // Seed and touches both come from the parsed text, so a value lost in writing shows up as
  // another hash.
  const RunResult replayed = RunOnce(back->seed, &back->script, FRAMES);
  EXPECT_EQ(replayed.hash, live.hash);
  EXPECT_EQ(replayed.kills, live.kills);

  const RunResult other = RunOnce(8, nullptr, FRAMES);
  EXPECT_NE(other.hash, live.hash);
  // The same touches on another seed do not make the same run either.
  EXPECT_NE(RunOnce(8, &back->script, FRAMES).hash, live.hash);
}

}  // namespace
