/*
 * Drives the cloud sync button by taps and checks its icon against the state of the sync manager.
 * A tap leads to a question, which the held prompt keeps open until the test answers it. The
 * scripted services then hold the requests that a yes sets off, so each stage can be looked at.
 * The icon follows the manager's state by frames, so the tests run one before they expect it to
 * come on again.
 */
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/SceneFile.h"
#include "framework/cloud/CloudSyncButton.h"
#include "framework/cloud/CloudSyncManager.h"
#include "framework/cloud/ICloudSyncPrompt.h"
#include "tests/support/WidgetFixture.h"

using namespace framework;
using testing_widgets::WidgetTest;

namespace {

// The centre of the button, which covers 100 to 200 on both axes.
constexpr engine::Vector2 ON_BUTTON{150, 150};

// The popups, holding the question until the test answers it.
class HeldPrompt final : public ICloudSyncPrompt {
 public:
  void AskYesNo(const std::string&, const std::string&, const std::string&, const std::string&,
                std::function<void(bool)> answer) override {
    ++asked;
    pending = std::move(answer);
  }
  void ShowWait() override {}
  void CloseWait() override {}
  // The stored callback is taken out before it is called, so a question asked from inside it can
  // be stored without being lost. A question must be waiting, as calling an empty std::function
  // throws.
  void Answer(bool yes) { std::exchange(pending, {})(yes); }

  std::function<void(bool)> pending;
  int asked = 0;
};

class CloudSyncButtonTest : public WidgetTest {
 protected:
  CloudSyncButtonTest() {
    sync = CloudSyncManager::Instance();
    sync->SetPrompt(prompt);
    engine::SceneObject* o = ButtonObject("SyncButton", {100, 100, 100, 100});
    icon = o->GetComponent<engine::Image>();
    button = o->AddComponent<CloudSyncButton>();
    const engine::ObjectHandle h = icon->GetHandle();
    engine::SceneFile::LoadFields(*button, {{"_onSprite", "ui/ui.json#cloud_on"},
                                            {"_offSprite", "ui/ui.json#cloud_off"},
                                            {"_icon", {{"handle", {h.index, h.generation}}}}});
    // Activated only after its sprites and icon are loaded; the frame then lets it show its first
    // state.
    o->SetActive(true);
    Frame();
  }
  bool ShowsOn() const {
    return icon->GetSprite().Path() == "ui/ui.json#cloud_on" && icon->GetColor() == engine::Color::White();
  }
  bool ShowsOff() const {
    return icon->GetSprite().Path() == "ui/ui.json#cloud_off" && icon->GetColor() == engine::Color(1, 1, 1, 0.5f);
  }

  std::shared_ptr<HeldPrompt> prompt = std::make_shared<HeldPrompt>();
  CloudSyncManager* sync = nullptr;
  engine::Image* icon = nullptr;
  CloudSyncButton* button = nullptr;
};

TEST_F(CloudSyncButtonTest, SignedOutTheButtonShowsOffAndATapAsksNothing) {
  EXPECT_FALSE(button->IsOn());
  EXPECT_TRUE(ShowsOff());
  Tap(ON_BUTTON);
  EXPECT_EQ(prompt->asked, 0);
  EXPECT_FALSE(sync->IsSyncing());

  // Signed in later: the icon follows within a frame.
  services->SignIn();
  Frame();
  EXPECT_TRUE(button->IsOn());
  EXPECT_TRUE(ShowsOn());
}

TEST_F(CloudSyncButtonTest, ATapStartsOneManualSyncAndTheButtonIsOffUntilItEnds) {
  services->SignIn();
  Frame();
  ASSERT_TRUE(ShowsOn());

  Tap(ON_BUTTON);
  EXPECT_EQ(prompt->asked, 1);
  EXPECT_TRUE(sync->IsSyncing());
  EXPECT_TRUE(ShowsOff()) << "off while the question is shown";

  Tap(ON_BUTTON);
  EXPECT_EQ(prompt->asked, 1) << "a tap during a sync does nothing";

  prompt->Answer(false);
  EXPECT_FALSE(sync->IsSyncing());
  Frame();
  EXPECT_TRUE(ShowsOn());

  // Yes: off through the load and the upload, on again when the sync has ended.
  services->SetHold(true);
  Tap(ON_BUTTON);
  prompt->Answer(true);
  Frames(3);
  EXPECT_TRUE(sync->IsSyncing());
  EXPECT_TRUE(ShowsOff());
  // Answering one request may lead to the next, a load and then an upload, so answers and frames
  // take turns. The limit of 4 keeps a sync that does not end from hanging the test.
  for (int i = 0; i < 4 && sync->IsSyncing(); ++i) {
    services->AnswerAll();
    Frame();
  }
  EXPECT_FALSE(sync->IsSyncing());
  Frame();
  EXPECT_TRUE(ShowsOn());
  EXPECT_EQ(services->Count("Commit:SaveGame"), 1) << "the local data went up";
}

}  // namespace
