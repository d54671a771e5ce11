#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "framework/advertise/AdvertiseManager.h"
#include "framework/difficult/DifficultManager.h"
#include "framework/level/LevelUserData.h"
#include "tests/game/main/MainSceneFixture.h"

namespace testing_main {

using framework::ELevelState;
using EType = game::EnvironmentManager::EType;

class MainGameManagerTest : public MainSceneTest {
 protected:
  void SetUp() override { LoadMain(); }
  // Sets the level's numbers as a difficulty record would.
  void Difficult(int pairs, int hearts, int score = 10) {
    framework::DifficultData data;
    data.PeopleCount = pairs;
    data.PeopleMinInterval = 2;
    data.PeopleMaxInterval = 3;
    data.AllowGoodPeopleDeadCount = hearts;
    data.ScoreMultiplier = score;
    framework::DifficultManager::OnDifficultChanged.Raise(data);
  }
  std::string Hearts() const { return manager->_heartText->GetText(); }
  bool HeartShown() const { return manager->_heartImage->GetSceneObject().ActiveSelf(); }
  static void KillBad(game::BadPeople* bad) { bad->Dead(); }
  game::BadPeople* SpawnBad() { return Pair({-7.0f, 0.0f, 40.0f}).second; }
  game::GoodPeople* SpawnGood() { return Pair({-7.0f, 0.0f, 40.0f}).first; }
};

// The scene's managers come up in their order and the screens follow the state; the manager found
// every reference it needs.
TEST_F(MainGameManagerTest, TheMainSceneStartsOnTheHomeScreenWithEverythingWired) {
  EXPECT_EQ(State(), ELevelState::Home);
  EXPECT_TRUE(manager->_homePanel->ActiveSelf());
  EXPECT_FALSE(manager->_playPanel->ActiveSelf());
  EXPECT_FALSE(manager->_scoreText->GetSceneObject().ActiveSelf()) << "no score yet";
  EXPECT_EQ(game::EnvironmentManager::Instance()->GetEnvironmentType(), EType::Environment_00);
  EXPECT_EQ(manager->GetDifficult().PeopleCount, 5);
  EXPECT_EQ(generator->GetCount(), 5);
  EXPECT_EQ(Hearts(), "3");
  EXPECT_TRUE(cowboy->IsInitialized());
  EXPECT_TRUE(generator->IsInitialized());
  Play();
  EXPECT_TRUE(manager->_playPanel->ActiveSelf());
  EXPECT_FALSE(manager->_homePanel->ActiveSelf());
  Level()->Pause(true);
  EXPECT_TRUE(manager->_pausePanel->ActiveSelf());
  EXPECT_TRUE(manager->_playPanel->ActiveSelf());
}

// The last attacker of the level plays the applause, wins with no delay and vibrates Cancelled; the
// others add their score and a fraction of the level, each with a Peek.
TEST_F(MainGameManagerTest, TheLastAttackerAppliesTheApplauseAndWinsAtOnce) {
  Play();
  Difficult(3, 2, 10);
  std::vector<game::BadPeople*> bads = {SpawnBad(), SpawnBad(), SpawnBad()};
  vibrator->TakeCalls();
  KillBad(bads[0]);
  KillBad(bads[1]);
  EXPECT_EQ(Level()->GetProgressScore(), 20);
  EXPECT_FLOAT_EQ(Level()->GetProgressRatio(), 2.0f / 3.0f);
  EXPECT_EQ(vibrator->TakeCalls(), (std::vector<std::string>(2, "OneShot(20, 40)"))) << "a Peek per attacker";
  EXPECT_EQ(Playing("applause"), 0);
  KillBad(bads[2]);
  EXPECT_EQ(State(), ELevelState::Complete) << "no delay";
  EXPECT_EQ(Playing("applause"), 1);
  EXPECT_EQ(vibrator->TakeCalls(),
            std::vector<std::string>{"Waveform([0, 20, 20, 20, 20, 20], [0, 40, 0, 40, 0, 40], -1)"})
      << "Cancelled, and no Peek for the last one";
  EXPECT_TRUE(manager->_completePanel->ActiveSelf());
  Frames(2);
  EXPECT_EQ(cowboy->GetState(), game::Cowboy::EState::Victory);
}

// A bystander lost outside Play changes neither the counter nor the hearts; in Play each one costs
// a heart, and one more than the hearts loses the level a second later.
TEST_F(MainGameManagerTest, BystandersCountOnlyInPlay) {
  // Outside Play: on the home screen.
  SpawnGood()->Dead();
  EXPECT_EQ(manager->GetGoodPeopleDeadCount(), 0);
  Play();
  Difficult(5, 1);
  SpawnGood()->Dead();
  EXPECT_EQ(manager->GetGoodPeopleDeadCount(), 1);
  EXPECT_EQ(Hearts(), "0");
  EXPECT_EQ(State(), ELevelState::Play);
  SpawnGood()->Dead();
  EXPECT_EQ(State(), ELevelState::BeforeComplete);
  EXPECT_FALSE(HeartShown());
  // During the second before the loss, nothing counts.
  SpawnGood()->Dead();
  EXPECT_EQ(manager->GetGoodPeopleDeadCount(), 2);
  Seconds(1.1f);
  EXPECT_EQ(State(), ELevelState::GameOver1) << "no video loaded: no continue";
  SpawnGood()->Dead();
  EXPECT_EQ(manager->GetGoodPeopleDeadCount(), 2);
}

// With no hearts the display shows 0 and the first bystander lost loses the level; the heart is
// then hidden.
TEST_F(MainGameManagerTest, NoHeartsLosesOnTheFirstBystander) {
  Play();
  Difficult(5, 0);
  Level()->Home();
  Play();
  EXPECT_EQ(Hearts(), "0");
  EXPECT_TRUE(HeartShown());
  SpawnGood()->Dead();
  EXPECT_EQ(State(), ELevelState::BeforeComplete);
  EXPECT_FALSE(HeartShown());
  EXPECT_EQ(Hearts(), "0") << "the text is left as it was";
}

// A revive after 7 of 10 attackers keeps the ratio 0.7, empties the arena, leaves no heart, makes
// the gunslinger ready; three more kills win, with the stars of every bystander lost in the level.
TEST_F(MainGameManagerTest, ARevivedLevelGoesOnFromItsProgress) {
  Play();
  Difficult(10, 1);
  for (int i = 0; i < 7; ++i) KillBad(SpawnBad());
  EXPECT_FLOAT_EQ(Level()->GetProgressRatio(), 0.7f);
  Frames(1);
  ads->FillLoad(engine::EAdFormat::Rewarded);
  Frames(1);
  SpawnGood()->Dead();
  SpawnGood()->Dead();
  Seconds(1.1f);
  ASSERT_EQ(State(), ELevelState::GameOver0);
  EXPECT_TRUE(manager->_gameOver0Panel->ActiveSelf());
  Frames(2);
  EXPECT_EQ(cowboy->GetState(), game::Cowboy::EState::Sad);
  Level()->WatchAds();
  ads->EarnReward();
  ads->CloseAd();
  Frames(2);
  ASSERT_EQ(State(), ELevelState::Pause);
  EXPECT_FLOAT_EQ(Level()->GetProgressRatio(), 0.7f);
  EXPECT_EQ(Hearts(), "0");
  EXPECT_TRUE(generator->GetGoodPeoples().empty());
  EXPECT_TRUE(generator->GetBadPeoples().empty());
  EXPECT_EQ(cowboy->GetState(), game::Cowboy::EState::Ready);
  Level()->Pause(false);
  for (int i = 0; i < 3; ++i) KillBad(SpawnBad());
  EXPECT_EQ(State(), ELevelState::Complete);
  EXPECT_EQ(Level()->GetProgressStar(), 1) << "the two bystanders lost before the revive still count";
}

// A won level earns three stars less one per bystander lost, never fewer than one: the level
// manager records them for the level, they outlive a restart of the data, and the cleared screen
// lights that many of its three stars.
TEST_F(MainGameManagerTest, AWinEarnsThreeStarsLessTheBystandersLostAndKeepsThemPerLevel) {
  struct Row {
    int lost, stars;
  };
  const engine::Color gold = engine::Color::FromRgb(0xF6C343);
  auto lit = [&] {
    int n = 0;
    for (const char* star : {"Panel/Face/Star0", "Panel/Face/Star1", "Panel/Face/Star2"}) {
      engine::Transform* t = manager->_completePanel->GetTransform().Find(star);
      if (!t) {
        ADD_FAILURE() << star << " is missing";
        continue;
      }
      if (t->GetSceneObject().GetComponent<engine::Image>()->GetColor() == gold) ++n;
    }
    return n;
  };
  std::vector<int> levels;
  for (Row row : {Row{0, 3}, Row{1, 2}, Row{2, 1}, Row{3, 1}, Row{5, 1}}) {
    SCOPED_TRACE(row.lost);
    Play();
    Difficult(1, 5);
    levels.push_back(Level()->GetProgressLevel());
    for (int i = 0; i < row.lost; ++i) SpawnGood()->Dead();
    KillBad(SpawnBad());
    ASSERT_EQ(State(), ELevelState::Complete);
    EXPECT_EQ(Level()->GetProgressStar(), row.stars);
    EXPECT_EQ(lit(), row.stars) << "lit on the cleared screen";
    Level()->Home();
  }
  // A worse result on a level played again keeps its best.
  Level()->Home(levels[0]);
  Play();
  Difficult(1, 5);
  SpawnGood()->Dead();
  SpawnGood()->Dead();
  KillBad(SpawnBad());
  ASSERT_EQ(State(), ELevelState::Complete);
  EXPECT_EQ(lit(), 1) << "the screen shows what this win earned";

  framework::LevelUserData restarted;
  restarted.SetMain(true);
  restarted.Load();
  EXPECT_EQ(restarted.GetStar(levels[0]), 3);
  EXPECT_EQ(restarted.GetStar(levels[1]), 2);
  EXPECT_EQ(restarted.GetStar(levels[2]), 1);
  EXPECT_EQ(restarted.GetStar(levels[3]), 1);
  EXPECT_EQ(restarted.GetStar(levels[4]), 1);
  EXPECT_EQ(restarted.GetTotalStar(), 8);
}

// The score beside the play screen's star reads 0 before the first attacker, then what was earned.
TEST_F(MainGameManagerTest, TheScoreStarCountsFromZero) {
  Play();
  Difficult(3, 1, 10);
  EXPECT_EQ(manager->_scoreText->GetText(), "0");
  KillBad(SpawnBad());
  EXPECT_EQ(manager->_scoreText->GetText(), "10");
}

// Notes, when its panel is shown, whether the interstitial was asked for already.
class ShownProbe : public engine::Component {
  HN_TYPE(ShownProbe, engine::Component)

 public:
  engine::ScriptedAdsSdk* ads = nullptr;
  int shows = -1;

 protected:
  void OnEnable() override {
    if (!ads) return;
    shows = static_cast<int>(std::count(ads->Calls().begin(), ads->Calls().end(), "ShowInterstitial"));
  }
};

// The final game over asks for an interstitial before its panel shows.
TEST_F(MainGameManagerTest, TheFinalGameOverAsksForAnInterstitialFirst) {
  engine::SceneFile::LoadFields(*framework::AdvertiseManager::Instance(), {{"_interstitialCountInterval", 0}});
  Frames(120);  // the ad manager's consent and start, its first interstitial load
  ads->FillLoad(engine::EAdFormat::Interstitial);
  Frames(1);
  ASSERT_TRUE(framework::AdvertiseManager::Instance()->IsInterstitialLoaded());
  auto* probe = manager->_gameOver1Panel->AddComponent<ShownProbe>();
  probe->ads = ads;
  Play();
  Difficult(5, 0);
  SpawnGood()->Dead();
  Seconds(1.1f);
  ASSERT_EQ(State(), ELevelState::GameOver1);
  EXPECT_TRUE(manager->_gameOver1Panel->ActiveSelf());
  EXPECT_EQ(probe->shows, 1) << "shown when the panel came up";
}

// The tutorial stages its pair in the first arena, shoots the attacker, and ends: a manual one on
// the home screen, the automatic one of the first play in level 1. Leaving the tutorial's state
// stops it: it never sends the flow home afterwards.
TEST_F(MainGameManagerTest, TheTutorialEndsHomeWhenAskedForAndInLevelOneOnTheFirstPlay) {
  Level()->Begin(false);  // the first play
  ASSERT_EQ(State(), ELevelState::Tutorial);
  EXPECT_TRUE(manager->IsTutorialRunning());
  EXPECT_EQ(manager->_descriptionText->GetText(), "TUTORIAL");
  Seconds(2.2f);
  EXPECT_EQ(manager->_descriptionText->GetText(), "TOUCH TO AIM");
  EXPECT_TRUE(manager->_tutorialHand->GetSceneObject().ActiveSelf());
  Seconds(2.6f);
  EXPECT_EQ(cowboy->GetState(), game::Cowboy::EState::Aim);
  EXPECT_EQ(manager->_descriptionText->GetText(), "HOLD AND DRAG TO ROTATE THE GUN");
  ASSERT_EQ(generator->GetBadPeoples().size(), 1u);
  game::BadPeople* bad = generator->GetBadPeoples()[0].Get();
  Seconds(4.0f);
  EXPECT_EQ(bad->GetState(), game::BadPeople::EState::Dead) << "the scripted shot hits";
  Seconds(1.4f);
  EXPECT_EQ(manager->_descriptionText->GetText(), "TUTORIAL COMPLETED");
  Seconds(2.0f);
  EXPECT_EQ(State(), ELevelState::Play) << "the automatic tutorial starts level 1";
  EXPECT_EQ(Level()->GetProgressLevel(), 1);
  EXPECT_TRUE(generator->GetBadPeoples().empty()) << "the tutorial's people are gone";

  Level()->Home();
  Level()->Begin(true);  // asked for
  Seconds(13.0f);
  EXPECT_EQ(State(), ELevelState::Home) << "the manual tutorial ends on the home screen";

  // Cut short: home in the middle of it, then nothing more from it.
  Level()->Begin(true);
  Seconds(3.0f);
  Level()->Home();
  EXPECT_FALSE(manager->IsTutorialRunning());
  EXPECT_EQ(game::EnvironmentManager::Instance()->GetEnvironmentType(), EType::Environment_00);
  std::vector<ELevelState> after;
  auto h = framework::LevelManager::OnStateEntered.Add([&](ELevelState s) { after.push_back(s); });
  Seconds(12.0f);
  framework::LevelManager::OnStateEntered.Remove(h);
  EXPECT_TRUE(after.empty());
  EXPECT_EQ(State(), ELevelState::Home);
}

// A main scene missing references: each is logged by its field's name and the game starts
// without that piece.
TEST_F(MainGameManagerTest, AMissingReferenceIsNamedAndTheGameStartsWithoutIt) {
  world.emplace();
  engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
  nlohmann::json doc;
  {
    std::ifstream in(engine::SceneManager::SceneFolder() / "Main.json");
    doc = nlohmann::json::parse(in);
  }
  for (auto& o : doc["objects"])
    if (o["name"] == "MainGameManager")
      for (auto& c : o["components"]) {
        c["fields"]["_cowboy"] = nullptr;
        c["fields"]["_heartText"] = nullptr;
        c["fields"]["_pausePanel"] = nullptr;
      }
  engine::LogCapture log;
  engine::Scene& scene = engine::SceneManager::CreateScene("Main");
  ASSERT_TRUE(engine::SceneFile::Load(scene, doc));
  Frames(3);
  for (const char* field : {"_cowboy", "_heartText", "_pausePanel"})
    EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, field)) << field;
  game::MainGameManager* m = game::MainGameManager::Instance();
  SkipTutorial();
  Level()->Begin(false);
  Level()->Pause(true);
  Level()->Pause(false);
  Frames(5);
  EXPECT_EQ(State(), ELevelState::Play);
  EXPECT_EQ(m->GetCowboy(), nullptr);
  EXPECT_TRUE(m->_playPanel->ActiveSelf());
}

}  // namespace testing_main
