#pragma once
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
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/level/LevelManager.h"
#include "framework/level/LevelUserData.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

namespace testing_level {

// Writes every level event as text: "exit:Home", "enter:Play", "level:3", "ratio:0.5", "star:2",
// "score:120", "revived".
class EventLog {
 public:
  EventLog() {
    using framework::LevelManager;
    _handles = {
        LevelManager::OnStateExited.Add([this](framework::ELevelState s) { Note("exit:", s); }),
        LevelManager::OnStateEntered.Add([this](framework::ELevelState s) { Note("enter:", s); }),
        LevelManager::OnProgressLevelChanged.Add([this](int v) { lines.push_back("level:" + std::to_string(v)); }),
        LevelManager::OnProgressRatioChanged.Add([this](float v) { lines.push_back("ratio:" + Trim(v)); }),
        LevelManager::OnProgressStarChanged.Add([this](int v) { lines.push_back("star:" + std::to_string(v)); }),
        LevelManager::OnProgressScoreChanged.Add(
            [this](std::int64_t v) { lines.push_back("score:" + std::to_string(v)); }),
        LevelManager::OnRevived.Add([this] { lines.push_back("revived"); }),
    };
  }
  ~EventLog() {
    using framework::LevelManager;
    LevelManager::OnStateExited.Remove(_handles[0]);
    LevelManager::OnStateEntered.Remove(_handles[1]);
    LevelManager::OnProgressLevelChanged.Remove(_handles[2]);
    LevelManager::OnProgressRatioChanged.Remove(_handles[3]);
    LevelManager::OnProgressStarChanged.Remove(_handles[4]);
    LevelManager::OnProgressScoreChanged.Remove(_handles[5]);
    LevelManager::OnRevived.Remove(_handles[6]);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Only the state events.
  std::vector<std::string> States() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind("exit:", 0) == 0 || l.rfind("enter:", 0) == 0) out.push_back(l);
    return out;
  }

  std::vector<std::string> lines;

 private:
  void Note(const char* what, framework::ELevelState s) { lines.push_back(what + std::string(framework::ToString(s))); }
  static std::string Trim(float v) {
    std::string t = std::to_string(v);
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
  }
  std::vector<engine::EventHandle> _handles;
};

// One installation in a world of its own, over an in-memory preference store and the scripted ads
// back end. The level manager starts in a main scene, as the initialisation order starts it.
class LevelFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(); }
  void TearDown() override {
    Uninstall();
    engine::Prefs::SetStore(nullptr);
    engine::Ads::SetSdk(nullptr);
  }

  // A fresh installation: the previous one's world goes (its objects and listeners with it) while
  // its store and ads back end are still in place, then a new world starts over new ones.
  void Install(engine::PrefsEntries entries = {}) {
    Uninstall();
    world.emplace();
    framework::RegisterFrameworkTypes();
    auto s = std::make_unique<engine::MemoryPrefsStore>(std::move(entries));
    store = s.get();
    engine::Prefs::SetStore(std::move(s));
    auto a = std::make_unique<engine::ScriptedAdsSdk>();
    ads = a.get();
    engine::Ads::SetSdk(std::move(a));
    engine::Consent::SetService(std::make_unique<engine::ScriptedConsent>());
    engine::SceneManager::CreateScene("Main");
    events = std::make_unique<EventLog>();
    user = framework::UserDataManager::Instance()->GetData<framework::UserData>();
    levels = framework::UserDataManager::Instance()->GetData<framework::LevelUserData>();
    level = framework::LevelManager::Instance();
  }

  // Subscribes `callback` to a static event until the end of the installation.
  template <typename... A, typename F>
  void Listen(const engine::StaticEvent<A...>& event, F callback) {
    engine::EventHandle h = event.Add(std::move(callback));
    removers.push_back([&event, h] { event.Remove(h); });
  }

  // A player past the tutorial.
  void PlayedBefore() { user->SetFirstTimePlay(false); }

  // The ad manager starts and its first rewarded video loads.
  void LoadVideo() {
    framework::AdvertiseManager::Instance();
    video = ads->FillLoad(engine::EAdFormat::Rewarded);
    ASSERT_FALSE(video.IsNone());
    ASSERT_TRUE(framework::AdvertiseManager::Instance()->IsVideoLoaded());
  }

  void Uninstall() {
    for (auto& remove : removers) remove();
    removers.clear();
    events.reset();
    world.reset();
  }

  std::optional<engine::World> world;
  engine::MemoryPrefsStore* store = nullptr;
  engine::ScriptedAdsSdk* ads = nullptr;
  framework::UserData* user = nullptr;
  framework::LevelUserData* levels = nullptr;
  framework::LevelManager* level = nullptr;
  engine::AdHandle video;
  std::unique_ptr<EventLog> events;
  std::vector<std::function<void()>> removers;
};

}  // namespace testing_level
