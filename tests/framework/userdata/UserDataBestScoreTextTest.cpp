/*
 * Checks a text component that shows the best score, from a world and an in-memory preference
 * store made anew for the test. The score is changed through the user data module, and the shown
 * string is read back after each change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataBestScoreText.h"
#include "framework/userdata/UserDataManager.h"

namespace {

class UserDataBestScoreTextTest : public ::testing::Test {
 protected:
  std::optional<engine::World> _world;

  void SetUp() override {
    _world.emplace();
    framework::RegisterFrameworkTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    engine::SceneManager::CreateScene("Main");
    user = framework::UserDataManager::Instance()->GetData<framework::UserData>();
  }
  void TearDown() override {
    _world.reset();
    engine::Prefs::SetStore(nullptr);
  }
  framework::UserData* user = nullptr;
};

TEST_F(UserDataBestScoreTextTest, ShowsTheBestScoreAndFollowsItWhileEnabled) {
  auto* o = engine::SceneObject::Create("Best");
  // The object stays inactive until its fields are loaded, so the component is first enabled with
  // its default and format already set.
  o->SetActive(false);
  auto* text = o->AddComponent<engine::Text>();
  auto* best = o->AddComponent<framework::UserDataBestScoreText>();
  engine::SceneFile::LoadFields(*best, {{"_default", "-"}, {"_format", "BEST {0}"}});
  o->SetActive(true);
  // No score has been recorded yet, so the default is shown and the format is not applied to 0.
  EXPECT_EQ(text->GetText(), "-");
  user->SetBestScore(120);
  EXPECT_EQ(text->GetText(), "BEST 120");
  best->SetEnabled(false);
  user->SetBestScore(300);
  EXPECT_EQ(text->GetText(), "BEST 120");
  // No score changes after this line, so enabling has to read the current value itself: the text
  // goes from 120 to 300.
  best->SetEnabled(true);
  EXPECT_EQ(text->GetText(), "BEST 300");
}

}  // namespace
