#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalConsent.h"
#include "engine/ads/testing/ScriptedAdsSdk.h"
#include "engine/ads/testing/ScriptedConsent.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/registry/FrameworkTypes.h"

namespace testing_ads {

enum class EBackEnd { Scripted, Local };

// Every answer a request got, and whether each came on the main thread.
struct Answers {
  std::vector<bool> values;
  int calls = 0;
  bool offMainThread = false;
  std::function<void(bool)> Video() {
    return [this](bool earned) {
      values.push_back(earned);
      Note();
    };
  }
  std::function<void()> Interstitial() {
    return [this] { Note(); };
  }

 private:
  void Note() {
    ++calls;
    if (std::this_thread::get_id() != _main) offMainThread = true;
  }
  std::thread::id _main = std::this_thread::get_id();
};

// One installation in a world of its own: an in-memory preference store, and either the scripted
// doubles or the local ad network with its consent form (its answer kept in a folder of the test).
class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    folder = std::filesystem::temp_directory_path() /
             ("hn-ads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  ~AdsTest() override { std::filesystem::remove_all(folder); }
  void TearDown() override {
    world.reset();  // while its store and ads back ends are still in place
    engine::Prefs::SetStore(nullptr);
    engine::Ads::SetSdk(nullptr);
    engine::Consent::SetService(nullptr);
  }

  // Quick ads: loads of 0.5 s, interstitials closable after 1 s, videos of 2 s.
  static engine::LocalAdSettings Quick() {
    engine::LocalAdSettings s;
    s.banner.loadDelay = s.interstitial.loadDelay = s.rewarded.loadDelay = 0.5f;
    s.interstitialCloseAfter = 1.0f;
    s.rewardedDuration = 2.0f;
    return s;
  }

  // A new world over new back ends; the previous installation's world goes first.
  void Install(EBackEnd backEnd, engine::LocalAdSettings settings = Quick()) {
    world.reset();
    world.emplace();
    framework::RegisterFrameworkTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    ads = nullptr;
    consent = nullptr;
    local = nullptr;
    localConsent = nullptr;
    if (backEnd == EBackEnd::Scripted) {
      auto a = std::make_unique<engine::ScriptedAdsSdk>();
      ads = a.get();
      engine::Ads::SetSdk(std::move(a));
      auto c = std::make_unique<engine::ScriptedConsent>();
      consent = c.get();
      engine::Consent::SetService(std::move(c));
    } else {
      auto n = std::make_unique<engine::LocalAdNetwork>(settings);
      local = n.get();
      engine::Ads::SetSdk(std::move(n));
      auto c = std::make_unique<engine::LocalConsent>(settings.consentRequired, folder / "ads_consent.json");
      localConsent = c.get();
      engine::Consent::SetService(std::move(c));
    }
    engine::SceneManager::CreateScene("Main");
  }

  // The ad manager, started with these per-scene fields.
  framework::AdvertiseManager* Start(nlohmann::json fields = nlohmann::json::object()) {
    nlohmann::json doc = {
        {"name", "Ads"},
        {"objects", {{{"name", "Ads"}, {"components", {{{"type", "AdvertiseManager"}, {"fields", fields}}}}}}}};
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    EXPECT_TRUE(engine::SceneFile::Load(*scene, doc));
    manager = framework::AdvertiseManager::Instance();
    return manager;
  }

  // Local network: the player consents on the form (unless an earlier answer is remembered) and
  // the first ads load.
  void ConsentAndLoad() {
    if (localConsent->IsFormShowing()) localConsent->PressConsent();
    ASSERT_TRUE(localConsent->CanRequestAds());
    engine::PlayerLoop::StepSeconds(2.0f, 0.1f);
  }

  std::filesystem::path folder;
  std::optional<engine::World> world;
  engine::ScriptedAdsSdk* ads = nullptr;
  engine::ScriptedConsent* consent = nullptr;
  engine::LocalAdNetwork* local = nullptr;
  engine::LocalConsent* localConsent = nullptr;
  framework::AdvertiseManager* manager = nullptr;
};

}  // namespace testing_ads
