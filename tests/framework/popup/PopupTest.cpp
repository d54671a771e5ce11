// The popups of the game's screens, driven by touches through the event system: callbacks after
// closing and only once, two of a kind, closing by kind, bad input, and the cloud sync's question.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/cloud/CloudSyncManager.h"
#include "framework/level/LevelManager.h"
#include "framework/objectpool/ObjectPoolDictionary.h"
#include "framework/popup/PopupManager.h"
#include "framework/popup/PopupOk.h"
#include "framework/popup/PopupWait.h"
#include "framework/popup/PopupYesNo.h"
#include "tests/framework/popup/ScreensFixture.h"

namespace {

using framework::PopupBase;
using framework::PopupManager;
using framework::PopupOk;
using framework::PopupWait;
using framework::PopupYesNo;

// Adds shortcuts for reading and pressing the parts of a popup. The paths follow the hierarchy of
// the popup templates, so renaming an object there breaks these lookups; a path handed to Part
// must exist, because its result is used directly.
class PopupTest : public testing_screens::ScreensTest {
 protected:
  static PopupManager& Manager() { return *PopupManager::Instance(); }
  static engine::SceneObject& Part(PopupBase& popup, const char* path) {
    return popup.GetTransform().Find(path)->GetSceneObject();
  }
  static std::string TextOf(PopupBase& popup, const char* path) {
    return Part(popup, path).GetComponent<engine::Text>()->GetText();
  }
  static engine::SceneObject& Yes(PopupBase& p) { return Part(p, "Panel/Face/RightButton/Face"); }
  static engine::SceneObject& No(PopupBase& p) { return Part(p, "Panel/Face/LeftButton/Face"); }
  static float Alpha(PopupBase& p) { return p.GetCanvasGroup()->GetAlpha(); }
  // Compares addresses only, so it can also be asked about a popup that has already gone back to
  // its pool.
  static bool Showing(PopupBase* p) {
    for (PopupBase* i : Manager().Instances())
      if (i == p) return true;
    return false;
  }
};

TEST_F(PopupTest, APressCallsBackOnceAfterThePopupClosedAndADoubleTapDuringTheFadeDoesNothing) {
  PopupYesNo* question = Manager().Spawn<PopupYesNo>();
  ASSERT_NE(question, nullptr);
  int yes = 0, no = 0;
  bool closedWhenCalled = false;
  // The texts are the title, the message, the left label and the right label; the callbacks follow
  // in the same left, right order.
  question->Init(
      "Sync Data", "Sync now?", "No", "Yes", [&] { ++no; },
      [&] {
        ++yes;
        // Read inside the callback, because after the tap it could no longer be told whether
        // closing came before or after the call.
        closedWhenCalled = !question->IsInitialized();
      });
  // 0.4 s is 24 frames of 1/60 s, enough for the fade-in to reach full opacity.
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(Alpha(*question), 1.0f);
  EXPECT_EQ(TextOf(*question, "Panel/Face/Ribbon/Title"), "Sync Data");
  EXPECT_EQ(TextOf(*question, "Panel/Face/RightButton/Face/Label"), "Yes");

  // A tap takes two frames, one down and one up. The callback has run by the end of it, while the
  // fade-out is still going on.
  Tap(Yes(*question));
  EXPECT_EQ(yes, 1);
  EXPECT_TRUE(closedWhenCalled) << "the popup has closed before its callback runs";
  // Fading out, it is still there, still covers the screen and takes no press.
  ASSERT_TRUE(Showing(question));
  EXPECT_LT(Alpha(*question), 1.0f);
  Tap(Yes(*question));
  Tap(No(*question));
  // The play button lies underneath the popup. Had the touch passed through, the level state would
  // have left Home.
  Tap("SafeArea/HomePanel/PlayButton/Face");
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(framework::LevelManager::Instance()->GetState(), framework::ELevelState::Home)
      << "the closing popup's dim still takes the touch";
  // The popup leaves the manager's list only when its fade is over. It is pooled and not
  // destroyed, so the pointer can still be used below.
  Seconds(0.3f);
  EXPECT_FALSE(Showing(question));
  EXPECT_FALSE(question->GetSceneObject().ActiveInHierarchy()) << "back in its pool";
}

TEST_F(PopupTest, TwoOfOneKindAreTwoInstancesTheNewerOnTopAndClosingTheKindClosesBoth) {
  PopupYesNo* first = Manager().Spawn<PopupYesNo>();
  PopupYesNo* second = Manager().Spawn<PopupYesNo>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // A higher sibling index is drawn later and so lies on top.
  EXPECT_GT(second->GetTransform().GetSiblingIndex(), first->GetTransform().GetSiblingIndex());
  first->Init("First", "", nullptr, nullptr);
  second->Init("Second", "", nullptr, nullptr);
  // A second Init of a showing popup is ignored.
  second->Init("Again", "", nullptr, nullptr);
  EXPECT_EQ(TextOf(*second, "Panel/Face/Ribbon/Title"), "Second");
  Seconds(0.4f);
  // The newer one takes the touch.
  int firstAnswers = 0;
  // A third popup, newer than both questions, has to receive the tap although they are still
  // showing below it.
  PopupOk* ok = Manager().Spawn<PopupOk>();
  ok->Init("Ok", "", [&] { ++firstAnswers; });
  Seconds(0.4f);
  Tap(Part(*ok, "Panel/Face/OkButton/Face"));
  EXPECT_EQ(firstAnswers, 1);

  // Closing by kind clears the initialised state at once, while the popups stay listed until they
  // have faded. That is why the list is checked only after the wait.
  Manager().Close<PopupYesNo>();
  EXPECT_FALSE(first->IsInitialized());
  EXPECT_FALSE(second->IsInitialized());
  Seconds(0.4f);
  EXPECT_TRUE(Manager().Instances().empty());

  // Spawned again: the template's copy shows the new texts and fades in from 0; an empty button
  // name keeps the template's label.
  PopupYesNo* again = Manager().Spawn<PopupYesNo>();
  // Both copies are back in the pool and either may be handed out, so the test does not depend on
  // the pool's order.
  ASSERT_TRUE(again == first || again == second);
  again->Init("New", "Message", "", "", nullptr, nullptr);
  EXPECT_EQ(TextOf(*again, "Panel/Face/Ribbon/Title"), "New");
  EXPECT_EQ(TextOf(*again, "Panel/Face/Info"), "Message");
  EXPECT_EQ(TextOf(*again, "Panel/Face/LeftButton/Face/Label"), "NO");
  // Opacity is 0 straight after Init, before a frame has run, though the last use of this copy had
  // faded it in fully.
  EXPECT_FLOAT_EQ(Alpha(*again), 0.0f);
  Frames(1);
  EXPECT_GT(Alpha(*again), 0.0f);
}

TEST_F(PopupTest, ClosingAKindWithNoneShowingChangesNothing) {
  PopupOk* ok = Manager().Spawn<PopupOk>();
  ok->Init("Title", "Info", nullptr);
  engine::LogCapture log;
  Manager().Close<PopupWait>();
  // Waits as long as a fade would take, so that a popup closed by mistake would already be gone
  // from the list.
  Seconds(0.4f);
  EXPECT_TRUE(ok->IsInitialized());
  EXPECT_EQ(Manager().Instances().size(), 1u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PopupTest, AKindWithoutATemplateIsRefusedWithAWarningAndTheSyncQuestionIsAnsweredNoOnce) {
  // With no templates Spawn returns null, which is what the sync manager meets when it tries to
  // ask its question.
  Manager().SetTemplates({});
  engine::LogCapture log;
  EXPECT_EQ(Manager().Spawn<PopupOk>(), nullptr);
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Warning, "no popup template of kind PopupOk"));
  games->SignIn();
  auto* sync = framework::CloudSyncManager::Instance();
  // The second request shows that the first left nothing pending that would block it. Each one
  // logs a single error, which makes the two counted below.
  for (int i = 0; i < 2; ++i) {
    sync->ManualSync();
    EXPECT_FALSE(sync->IsSyncing()) << "request " << i << ": the sync does not wait for an answer that cannot come";
  }
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 2);
  // Leaves time for a sync that might start some frames late before the count is read.
  Frames(10);
  EXPECT_EQ(games->Count("Open:SaveGame"), 0) << "no answer, no sync";
  EXPECT_TRUE(Manager().Instances().empty());
}

TEST_F(PopupTest, TheCloudSyncAsksThroughTheQuestionAndCoversTheSyncWithTheWaitSign) {
  games->SignIn();
  // Holds back the service's answers until AnswerAll, so the sync stays under way while the wait
  // sign is looked at.
  games->SetHold(true);
  auto* sync = framework::CloudSyncManager::Instance();
  sync->ManualSync();
  Seconds(0.4f);
  std::vector<PopupBase*> shown = Manager().Instances();
  ASSERT_EQ(shown.size(), 1u);
  auto* question = dynamic_cast<PopupYesNo*>(shown[0]);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(TextOf(*question, "Panel/Face/Ribbon/Title"), framework::CloudSyncManager::QUESTION_TITLE);
  // A double tap on Yes: one sync, one wait sign.
  Tap(Yes(*question));
  Tap(Yes(*question));
  EXPECT_TRUE(sync->IsSyncing());
  Seconds(0.4f);
  shown = Manager().Instances();
  ASSERT_EQ(shown.size(), 1u) << "the question has gone, the wait sign is the only popup";
  EXPECT_NE(dynamic_cast<PopupWait*>(shown[0]), nullptr);
  games->AnswerAll();
  // One answer can lead the sync to make its next request, so frames and answers alternate. The
  // limit of 10 rounds lets a sync that never ends fail the test instead of hanging it.
  for (int i = 0; i < 10 && sync->IsSyncing(); ++i) {
    Frames(1);
    games->AnswerAll();
  }
  EXPECT_FALSE(sync->IsSyncing());
  EXPECT_EQ(games->Count("Commit:SaveGame"), 1) << "one sync uploaded once";
  // The count runs on over the whole test, so the declined sync is compared with this value and
  // not with 0.
  const int opens = games->Count("Open:SaveGame");
  Seconds(0.4f);
  EXPECT_TRUE(Manager().Instances().empty()) << "the wait sign closed with the sync";
  // "No" ends the sync without one.
  sync->ManualSync();
  Seconds(0.4f);
  // at(0) throws when no question is showing, which ends the test there instead of reading past an
  // empty list.
  Tap(No(*Manager().Instances().at(0)));
  EXPECT_FALSE(sync->IsSyncing());
  EXPECT_EQ(games->Count("Open:SaveGame"), opens);
}

// Popups built in code, without any of the optional parts: no fade, no texts, no button.
TEST(PopupBareTest, APopupMissingItsOptionalPartsShowsAndGoesAtOnce) {
  engine::World world;
  framework::RegisterFrameworkTypes();
  engine::SceneManager::CreateScene("Main");
  auto* templates = engine::SceneObject::Create("Templates");
  // The template sits under an inactive parent, so it never shows itself and serves only as the
  // source of copies.
  templates->SetActive(false);
  auto* bare = engine::SceneObject::Create("Bare", &templates->GetTransform())->AddComponent<PopupOk>();
  auto* host = engine::SceneObject::Create("Popups");
  // The manager stays inactive until its field and its templates are set, because it builds its
  // pools on activation. Activated earlier, it would have found no templates.
  host->SetActive(false);
  auto* manager = host->AddComponent<PopupManager>();
  engine::SceneFile::LoadFields(*manager, {{"_cloudSyncPrompt", false}});
  manager->SetTemplates({engine::Ref<PopupBase>(bare)});
  host->SetActive(true);
  auto* pool = manager->GetDictionary()->FindByTemplate<PopupBase>(bare);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->AvailableCount(), 1) << "one copy is made at initialisation";
  PopupOk* ok = manager->Spawn<PopupOk>();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(pool->AvailableCount(), 0);
  ok->Init("Title", "Info", "Label", "ui/ui.json#star", nullptr);
  EXPECT_TRUE(ok->IsInitialized());
  manager->Close<PopupOk>();
  EXPECT_TRUE(manager->Instances().empty()) << "without a fade it goes at once";
  EXPECT_EQ(pool->AvailableCount(), 1);
  // Getting the same address back shows that the pool reused its single copy and did not make a
  // second one.
  EXPECT_EQ(manager->Spawn<PopupOk>(), ok) << "the copy is reused";
  // A copy never handed out is ignored.
  manager->Despawn(bare);
  EXPECT_EQ(manager->Instances().size(), 1u);
}

}  // namespace
