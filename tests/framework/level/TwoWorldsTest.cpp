#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/testing/ScriptedAdsSdk.h"
#include "engine/ads/testing/ScriptedConsent.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/level/LevelManager.h"
#include "framework/level/LevelUserData.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"
#include "tests/framework/level/LevelFlowFixture.h"

using namespace framework;
using engine::PlayerLoop;
using engine::Time;
using Lines = std::vector<std::string>;

namespace {

// One player's installation in a world of its own: the level flow started in a main scene, its
// own in-memory player data and a log of the level events heard in that world. The preference
// store is still one per process, so a side puts its own in place for as long as it is worked on.
// `props` objects made first keep the two worlds' object tables from lining up, so that a handle
// read in the wrong world cannot land on the same kind of object by chance.
class Side {
 public:
  Side(float frameTime, int props) : _frameTime(frameTime), _store(std::make_unique<engine::MemoryPrefsStore>()) {
    store = static_cast<engine::MemoryPrefsStore*>(_store.get());
    world.emplace();
    In([&] {
      RegisterFrameworkTypes();
      engine::SceneManager::CreateScene("Main");
      for (int i = 0; i < props; ++i) engine::SceneObject::Create("Prop");
      events = std::make_unique<testing_level::EventLog>();
      level = LevelManager::Instance();
      user = UserDataManager::Instance()->GetData<UserData>();
      levels = UserDataManager::Instance()->GetData<LevelUserData>();
      user->SetFirstTimePlay(false);
    });
  }
  ~Side() {
    In([this] { events.reset(); });
    world.reset();
  }
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;

  // Runs `work` with this side's world current and its store in place.
  void In(const std::function<void()>& work) {
    engine::World::Scope scope(*world);
    std::unique_ptr<engine::IPrefsStore> other = engine::Prefs::SetStore(std::move(_store));
    work();
    _store = engine::Prefs::SetStore(std::move(other));
  }
  // Frames of this side's own frame time.
  void Step(int frames) {
    In([&] { PlayerLoop::StepFrames(frames, _frameTime); });
  }

  std::optional<engine::World> world;
  engine::MemoryPrefsStore* store = nullptr;
  std::unique_ptr<testing_level::EventLog> events;
  LevelManager* level = nullptr;
  UserData* user = nullptr;
  LevelUserData* levels = nullptr;

 private:
  float _frameTime;
  std::unique_ptr<engine::IPrefsStore> _store;
};

// The state events heard after the home screen's.
Lines After(const Lines& states, std::size_t skip) {
  return Lines(states.begin() + static_cast<long>(skip), states.end());
}

}  // namespace

// Two installations in one process, stepped alternately: A wins its level while B pauses, is
// offered a continue and loses. Each keeps its own managers, objects, clocks, listeners and data.
TEST(TwoWorldsTest, TwoLevelFlowsSteppedAlternatelyStayIndependent) {
  engine::Ads::SetSdk(nullptr);
  {
    Side a(0.25f, 0);
    Side b(0.125f, 3);
    engine::ScriptedAdsSdk* ads = nullptr;
    b.In([&] {
      for (auto [n, stars] : {std::pair{1, 3}, {2, 3}, {3, 1}, {4, 0}}) b.levels->UpdateLevel(n, stars);
      b.level->Home();
      auto sdk = std::make_unique<engine::ScriptedAdsSdk>();
      ads = sdk.get();
      engine::Ads::SetSdk(std::move(sdk));
      engine::Consent::SetService(std::make_unique<engine::ScriptedConsent>());
      AdvertiseManager::Instance();
      ASSERT_FALSE(ads->FillLoad(engine::EAdFormat::Rewarded).IsNone());
    });

    // Each world's lookup finds its own manager, the one object of its kind there.
    LevelManager* seen[2] = {};
    int found[2] = {};
    a.In([&] {
      seen[0] = LevelManager::Instance();
      found[0] = static_cast<int>(engine::SceneManager::FindObjectsOfType<LevelManager>().size());
    });
    b.In([&] {
      seen[1] = LevelManager::Instance();
      found[1] = static_cast<int>(engine::SceneManager::FindObjectsOfType<LevelManager>().size());
    });
    EXPECT_EQ(seen[0], a.level);
    EXPECT_EQ(seen[1], b.level);
    EXPECT_NE(a.level, b.level);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(found[1], 1);
    {
      engine::World empty;
      EXPECT_FALSE(LevelManager::HasInstance(false)) << "a third world has none until it asks";
    }
    EXPECT_EQ(a.level->GetProgressLevel(), 1);
    EXPECT_EQ(b.level->GetProgressLevel(), 4);
    const std::size_t homeA = a.events->States().size();
    const std::size_t homeB = b.events->States().size();

    a.In([&] { a.level->Begin(false); });
    b.In([&] { b.level->Begin(false); });
    for (int round = 0; round < 8; ++round) {
      a.Step(1);
      b.Step(1);
    }
    a.In([&] { a.level->Complete(true, 1.0f); });
    b.In([&] { b.level->Pause(true); });
    float scales[2] = {};
    a.In([&] { scales[0] = Time::TimeScale(); });
    b.In([&] { scales[1] = Time::TimeScale(); });
    EXPECT_EQ(scales[0], 1.0f) << "the pause of one world leaves the other's time scale alone";
    EXPECT_EQ(scales[1], 0.0f);

    for (int round = 0; round < 8; ++round) {
      a.Step(1);
      b.Step(1);
    }
    EXPECT_EQ(a.level->GetState(), ELevelState::Complete) << "A's delay ran on A's game time";
    EXPECT_EQ(b.level->GetState(), ELevelState::Pause);
    double gameTimes[2] = {};
    a.In([&] { gameTimes[0] = Time::GameTime(); });
    b.In([&] { gameTimes[1] = Time::GameTime(); });
    EXPECT_DOUBLE_EQ(gameTimes[0], 4.0);
    EXPECT_DOUBLE_EQ(gameTimes[1], 1.0) << "B's clock stood still while B was paused";
    EXPECT_FLOAT_EQ(a.level->GetProgressTimeLapse(), 2.0f);
    EXPECT_FLOAT_EQ(b.level->GetProgressTimeLapse(), 1.0f);

    b.In([&] {
      b.level->Pause(false);
      b.level->Complete(false, 0.0f);
    });
    ASSERT_EQ(b.level->GetState(), ELevelState::GameOver0);
    a.Step(40);  // ten seconds of A's frames
    EXPECT_FLOAT_EQ(b.level->GetWaitTime(), 5.0f) << "B's countdown runs on B's frames only";
    b.Step(41);
    EXPECT_EQ(b.level->GetState(), ELevelState::GameOver1);
    EXPECT_EQ(a.level->GetState(), ELevelState::Complete);

    // Each world's static events reached its own listeners only.
    EXPECT_EQ(After(a.events->States(), homeA), (Lines{"exit:Home", "enter:Play", "exit:Play", "enter:BeforeComplete",
                                                       "exit:BeforeComplete", "enter:Complete"}));
    EXPECT_EQ(After(b.events->States(), homeB),
              (Lines{"exit:Home", "enter:Play", "exit:Play", "enter:Pause", "exit:Pause", "enter:Play", "exit:Play",
                     "enter:GameOver0", "exit:GameOver0", "enter:GameOver1"}));

    // And each one's results went to its own player's data.
    int highest[2] = {};
    a.In([&] { highest[0] = LevelManager::Instance()->GetHighestLevel(); });
    b.In([&] { highest[1] = LevelManager::Instance()->GetHighestLevel(); });
    EXPECT_EQ(highest[0], 2) << "A's win unlocked its level 2";
    EXPECT_EQ(highest[1], 4) << "B's loss changed nothing";
    EXPECT_EQ(a.user->GetPlayTime(), 2);
    EXPECT_EQ(b.user->GetPlayTime(), 1);
    LevelUserData storedA;
    a.In([&] { storedA.Load(); });
    EXPECT_EQ(storedA.GetHighestLevel(), 2);
    EXPECT_EQ(storedA.GetStar(3), 0) << "B's records are not in A's store";
  }
  engine::Prefs::SetStore(nullptr);
  engine::Ads::SetSdk(nullptr);
}
