// The automatic player on the main scene at skill 1 wins a level on each of the ten arenas.
#include <gtest/gtest.h>

#include <set>

#include "game/autoplay/BotPlayer.h"
#include "game/autoplay/MainGameHooks.h"
#include "tests/game/main/MainSceneFixture.h"

namespace {

class ArenasTest : public testing_main::MainSceneTest {};

TEST_F(ArenasTest, SkillOneWinsALevelOnEveryArena) {
  LoadMain();
  SkipTutorial();
  engine::TypeRegistry::Register<game::BotPlayer>();
  auto* bot = engine::SceneObject::Create("Bot")->AddComponent<game::BotPlayer>();
  game::BotPlayer::Settings settings;
  settings.skill = 1.0f;
  settings.levels = 10;
  settings.seed = 11;
  bot->SetSettings(settings);
  ASSERT_TRUE(game::MainGameHooks::Attach(*bot));
  // About half a minute of play a level; ten minutes of game time leave room for slow ones.
  for (int i = 0; i < 60 * 600 && !bot->Finished(); i += 60) Frames(60);
  ASSERT_EQ(bot->LevelsDone(), 10);
  std::set<int> arenas;
  for (const auto& s : bot->Summaries()) {
    EXPECT_EQ(s.result, "won") << game::BotPlayer::Format(s);
    EXPECT_GT(s.hits, 0);
    arenas.insert(s.arena);
  }
  EXPECT_EQ(arenas.size(), 10u) << "one level per arena";
}

}  // namespace
