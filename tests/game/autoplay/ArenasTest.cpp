// The automatic player on the main scene: at skill 1 it wins a level on each of the ten arenas, and
// aimed at the bystanders it loses one.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/autoplay/BotPlayer.h"
#include "game/autoplay/MainGameHooks.h"
#include "tests/game/main/MainSceneFixture.h"

namespace {

class ArenasTest : public testing_main::MainSceneTest {
 protected:
  // The bot on the loaded main scene, past the tutorial, playing `levels` levels at skill 1.
  game::BotPlayer* Bot(int levels, game::BotPlayer::ETarget target, game::BotPlayer::EContinue answer) {
    LoadMain();
    SkipTutorial();
    engine::TypeRegistry::Register<game::BotPlayer>();
    auto* bot = engine::SceneObject::Create("Bot")->AddComponent<game::BotPlayer>();
    game::BotPlayer::Settings settings;
    settings.skill = 1.0f;
    settings.levels = levels;
    settings.seed = 11;
    settings.target = target;
    settings.continuePolicy = answer;
    bot->SetSettings(settings);
    EXPECT_TRUE(game::MainGameHooks::Attach(*bot));
    return bot;
  }
  static void PlayUntilDone(const game::BotPlayer* bot, int seconds) {
    for (int i = 0; i < seconds && !bot->Finished(); ++i) Frames(60);
  }
};

TEST_F(ArenasTest, SkillOneWinsALevelOnEveryArena) {
  auto* bot = Bot(10, game::BotPlayer::ETarget::Attackers, game::BotPlayer::EContinue::Random);
  // About half a minute of play a level; ten minutes of game time leave room for slow ones.
  // The attackers each level asked for, read when its summary comes: a won level's hits count
  // every one of them, the last kill (the one that ends the level) too.
  std::vector<int> required;
  bot->SetLevelSink(
      [&](const game::BotPlayer::LevelSummary&) { required.push_back(manager->GetDifficult().PeopleCount); });
  PlayUntilDone(bot, 600);
  ASSERT_EQ(bot->LevelsDone(), 10);
  ASSERT_EQ(required.size(), 10u);
  std::set<int> arenas;
  for (std::size_t i = 0; i < bot->Summaries().size(); ++i) {
    const auto& s = bot->Summaries()[i];
    EXPECT_EQ(s.result, "won") << game::BotPlayer::Format(s);
    EXPECT_GE(s.hits, required[i]) << game::BotPlayer::Format(s);
    arenas.insert(s.arena);
  }
  EXPECT_EQ(arenas.size(), 10u) << "one level per arena";
}

// Aimed at the bystanders it spends every heart, and refuses the continue on offer.
TEST_F(ArenasTest, BystanderPolicyLosesTheLevel) {
  auto* bot = Bot(1, game::BotPlayer::ETarget::Bystanders, game::BotPlayer::EContinue::Never);
  ads->FillLoad(engine::EAdFormat::Rewarded);
  PlayUntilDone(bot, 120);
  ASSERT_EQ(bot->LevelsDone(), 1);
  const auto& s = bot->Summaries().front();
  EXPECT_EQ(s.result, "lost") << game::BotPlayer::Format(s);
  EXPECT_EQ(s.continues, 0);
  EXPECT_GT(s.bystandersLost, manager->GetDifficult().AllowGoodPeopleDeadCount) << "hearts left";
  EXPECT_EQ(State(), framework::ELevelState::GameOver1);
  const auto& calls = ads->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowRewarded"), 0) << "the continue was taken";
}

}  // namespace
