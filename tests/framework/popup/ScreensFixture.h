#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/ads/Ads.h"
#include "engine/ads/Consent.h"
#include "engine/ads/testing/ScriptedAdsSdk.h"
#include "engine/ads/testing/ScriptedConsent.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gamesservices/GamesServices.h"
#include "engine/gamesservices/testing/ScriptedGamesServices.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/RectTransform.h"
#include "framework/registry/FrameworkTypes.h"

namespace testing_screens {

// One installation showing the game's generated screens (the LevelScreens scene with its gear,
// settings panel and popup templates) on a 540 x 960 phone, over an in-memory preference store and
// the scripted ads and games-services doubles. Touches go through the real input and event system.
class ScreensTest : public ::testing::Test {
 protected:
  static constexpr float FRAME = 1.0f / 60.0f;

  void SetUp() override { Install(); }
  void TearDown() override {
    world.reset();
    engine::Prefs::SetStore(nullptr);
    engine::Ads::SetSdk(nullptr);
    engine::GamesServices::SetClient(nullptr);
  }

  // A fresh start of the game over `entries` (the lasting storage of the previous run); the old
  // world goes first.
  void Install(engine::PrefsEntries entries = {}) {
    world.reset();
    world.emplace();
    framework::RegisterFrameworkTypes();
    engine::Screen::SetSize(540, 960);
    engine::Screen::SetDpi(160);
    auto s = std::make_unique<engine::MemoryPrefsStore>(std::move(entries));
    store = s.get();
    engine::Prefs::SetStore(std::move(s));
    engine::Ads::SetSdk(std::make_unique<engine::ScriptedAdsSdk>());
    engine::Consent::SetService(std::make_unique<engine::ScriptedConsent>());
    auto g = std::make_unique<engine::ScriptedGamesServices>();
    games = g.get();
    engine::GamesServices::SetClient(std::move(g));
    engine::TweenEngine::Init();
    BeforeScreens();
    ASSERT_TRUE(engine::SceneManager::LoadScene("LevelScreens"));
    Frames(2);
  }
  // Runs before the screens load (a test adds its audio manager here).
  virtual void BeforeScreens() {}

  static void Frames(int n) { engine::PlayerLoop::StepFrames(n, FRAME); }
  static void Seconds(float s) { Frames(static_cast<int>(s / FRAME + 0.5f)); }

  // The object at `path` under the screens' canvas ("SafeArea/HomePanel/Settings/Gear/Face").
  static engine::SceneObject* At(const std::string& path) {
    engine::SceneObject* root = engine::SceneObject::Find("LevelScreens");
    if (!root) return nullptr;
    engine::Transform* t = root->GetTransform().Find(path);
    return t ? &t->GetSceneObject() : nullptr;
  }
  static engine::Vector2 CenterOf(engine::SceneObject& o) {
    return o.GetComponent<engine::RectTransform>()->GetScreenRect().Center();
  }
  static void Touch(engine::EPointerAction action, engine::Vector2 p) {
    engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, action, p});
  }
  // A finger down on the object's centre for a frame, then up for a frame.
  static void Tap(engine::SceneObject& o) {
    engine::Vector2 p = CenterOf(o);
    Touch(engine::EPointerAction::Down, p);
    Frames(1);
    Touch(engine::EPointerAction::Up, p);
    Frames(1);
  }
  static void Tap(const std::string& path) {
    engine::SceneObject* o = At(path);
    ASSERT_NE(o, nullptr) << path;
    Tap(*o);
  }

  std::optional<engine::World> world;
  engine::MemoryPrefsStore* store = nullptr;
  engine::ScriptedGamesServices* games = nullptr;
};

}  // namespace testing_screens
