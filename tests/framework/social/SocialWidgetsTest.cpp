/*
 * Tests the rank button and the rank label as the player meets them, with taps on a stage and a
 * scripted games service. The button opens the leaderboard at once when signed in; otherwise it
 * starts a manual sign-in, remembers that it is waiting, and opens the board when the sign-in
 * succeeds. Holding back the service's answers lets a test act in the middle of an attempt. The
 * label follows the rank in the social user data while it is enabled.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/SceneFile.h"
#include "engine/ui/Text.h"
#include "framework/social/SocialManager.h"
#include "framework/social/SocialRankButton.h"
#include "framework/social/SocialRankText.h"
#include "framework/social/SocialUserData.h"
#include "framework/userdata/UserDataManager.h"
#include "tests/support/WidgetFixture.h"

using namespace framework;
using engine::ESignInStatus;
using testing_widgets::WidgetTest;

namespace {

// The centre of a button that covers 100 to 200 on both axes.
constexpr engine::Vector2 ON_BUTTON{150, 150};

class SocialWidgetsTest : public WidgetTest {
 protected:
  // The manager starts with its quiet sign-in answered `signedIn`; the rank button is at (100, 100).
  SocialRankButton* Start(bool signedIn) {
    // The answer has to be scripted before `Instance()` starts the manager, whose first sign-in
    // would otherwise get a different one.
    services->SetAuthenticateResult(signedIn);
    SocialManager::Instance();
    Frames(3);
    EXPECT_EQ(SocialManager::IsAuthenticated(), signedIn);
    engine::SceneObject* o = ButtonObject("RankButton", {100, 100, 100, 100});
    auto* button = o->AddComponent<SocialRankButton>();
    o->SetActive(true);
    Frame();
    return button;
  }
  std::size_t Shown() const { return services->ShownLeaderboards().size(); }
};

TEST_F(SocialWidgetsTest, SignedInATapOpensTheLeaderboardWithoutAskingToSignIn) {
  Start(true);
  Tap(ON_BUTTON);
  EXPECT_EQ(Shown(), 1u);
  Tap({20, 20});
  EXPECT_EQ(Shown(), 1u) << "a tap beside the button opens nothing";
  EXPECT_EQ(services->Count("ManuallyAuthenticate"), 0);
}

// Signed out, a tap asks for a manual sign-in; what follows decides whether the screen opens.
TEST_F(SocialWidgetsTest, SignedOutATapSignsInFirstAndOpensTheScreenOnceWhenThatSucceeds) {
  struct Case {
    const char* name;
    ESignInStatus status;
    bool disableBeforeAnswer;
    std::size_t shown;
  };
  const Case cases[] = {
      {"the sign-in succeeds: opened once", ESignInStatus::Success, false, 1},
      {"the player cancels: nothing opens", ESignInStatus::Canceled, false, 0},
      {"the button goes away before the answer: nothing opens", ESignInStatus::Success, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests in this world go to `fresh.services`, so the fixture's own `services` and `Shown()`
    // would not see them.
    testing_widgets::WidgetStage fresh;  // the case's own world, current over the fixture's
    SocialRankButton* button = fresh.ButtonObject("Rank", {100, 100, 100, 100})->AddComponent<SocialRankButton>();
    // The quiet sign-in is refused so that the tap finds the player signed out; the manual one
    // gets the status of the case.
    fresh.services->SetAuthenticateResult(false);
    fresh.services->SetManualSignInStatus(c.status);
    SocialManager::Instance();
    Frames(3);
    button->GetSceneObject().SetActive(true);
    Frame();
    // Held answers keep the attempt open, which makes the pending state visible and leaves room to
    // disable the button between question and answer.
    fresh.services->SetHold(true);
    Tap(ON_BUTTON);
    Frame();  // the attempt asks once it has seen a network
    EXPECT_EQ(fresh.services->Count("ManuallyAuthenticate"), 1);
    EXPECT_TRUE(button->IsPending());
    if (c.disableBeforeAnswer) button->GetSceneObject().SetActive(false);
    fresh.services->AnswerAll();
    fresh.services->SetHold(false);
    Frames(2);
    EXPECT_EQ(fresh.services->ShownLeaderboards().size(), c.shown);
    // The button is active again for the next step. If disabling had merely paused its wait, the
    // later sign-in would now open the board.
    if (c.disableBeforeAnswer) button->GetSceneObject().SetActive(true);

    // A later sign-in (the platform signed the player out and in again) opens nothing by itself.
    fresh.services->SignOut();
    // The expected count is unchanged, 1, 0 and 0 for the three cases, because a sign-in that no
    // tap asked for must not open the screen.
    SocialManager::Instance()->ForceInit();
    Frames(3);
    EXPECT_EQ(fresh.services->ShownLeaderboards().size(), c.shown);
  }
}

TEST_F(SocialWidgetsTest, TwoTapsWhileTheSignInRunsAskOnceAndOpenOnce) {
  SocialRankButton* button = Start(false);
  (void)button;
  // Without the hold, the first tap's sign-in could be answered before the second tap, and the two
  // would not overlap.
  services->SetHold(true);
  Tap(ON_BUTTON);
  Tap(ON_BUTTON);
  EXPECT_EQ(services->Count("ManuallyAuthenticate"), 1) << "an attempt under way is not started again";
  services->AnswerAll();
  services->SetHold(false);
  Frames(2);
  EXPECT_EQ(Shown(), 1u);
}

TEST_F(SocialWidgetsTest, TheRankTextShowsTheDefaultUntilARankIsKnownThenTheFormattedRank) {
  auto* social = UserDataManager::Instance()->GetData<SocialUserData>();
  struct Case {
    const char* name;
    const char* format;
    int rank;
    const char* shown;
  };
  const Case cases[] = {
      {"no rank yet", "{0}", 0, "Loading"},
      {"a negative rank counts as none", "{0}", -3, "Loading"},
      {"the default format is the bare number", "{0}", 12, "12"},
      {"a scene's format", "RANK #{0}", 7, "RANK #7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the rank left by the case before, such as 12, so that each label starts from its
    // default text.
    social->SetRank(0);
    engine::SceneObject* o = ButtonObject("Rank", {0, 0, 100, 40});
    auto* text = o->AddComponent<engine::Text>();
    auto* rank = o->AddComponent<SocialRankText>();
    // The format is loaded while the object is still inactive, so it is in place when the label
    // first shows a rank.
    engine::SceneFile::LoadFields(*rank, {{"_format", c.format}});
    o->SetActive(true);
    EXPECT_EQ(text->GetText(), "Loading");
    social->SetRank(c.rank);
    // No frame runs between setting the rank and reading the text, so the label must react to the
    // change itself and not wait for an update.
    EXPECT_EQ(text->GetText(), c.shown);
    // Removed at once, so that the label of this case no longer follows the ranks set by the next.
    engine::DestroyImmediate(o);
  }

  // Enabled after the rank is known: shown at once. Disabled: it no longer follows.
  social->SetRank(3);
  engine::SceneObject* o = ButtonObject("Rank", {0, 0, 100, 40});
  auto* text = o->AddComponent<engine::Text>();
  o->AddComponent<SocialRankText>();
  o->SetActive(true);
  EXPECT_EQ(text->GetText(), "3");
  o->SetActive(false);
  social->SetRank(4);
  EXPECT_EQ(text->GetText(), "3");
  // Enabling reads the current rank anew: the 4 was set while the label was off and would
  // otherwise be missed.
  o->SetActive(true);
  EXPECT_EQ(text->GetText(), "4");
}

}  // namespace
