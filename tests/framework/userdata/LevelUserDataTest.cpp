/*
 * Checks the record of won levels: the highest level reached, the stars of each level, the change
 * events and the JSON text kept in the encrypted preferences. Each test works on one data object
 * over an empty in-memory store; the list is changed by wins, by loading a stored text or by
 * copying another object.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/level/LevelUserData.h"
#include "framework/prefs/EncryptedPrefs.h"

using namespace framework;

namespace {
class LevelUserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    data.SetMain(true);
    data.Load();
    // Subscribed after the first load, so the two lists hold only the changes made by the test
    // itself.
    data.OnHighestLevelChanged.Add([this](int v) { highest.push_back(v); });
    data.OnTotalStarChanged.Add([this](int v) { stars.push_back(v); });
  }
  void TearDown() override { engine::Prefs::SetStore(nullptr); }
  std::string Stored() { return EncryptedPrefs::GetString(LevelUserData::DATAS_KEY, ""); }

  LevelUserData data;
  std::vector<int> highest, stars;
};
}  // namespace

TEST_F(LevelUserDataTest, WinsRecordLevelsUnlockTheNextAndKeepTheBestStars) {
  EXPECT_EQ(data.GetHighestLevel(), 1);
  data.UpdateLevel(1, 2);
  data.UpdateLevel(2, 0);
  EXPECT_EQ(data.GetHighestLevel(), 2);
  EXPECT_EQ(data.GetTotalStar(), 2);
  EXPECT_EQ(Stored(), R"([{"Level":1,"Star":2},{"Level":2,"Star":0}])");
  // Each event fired once: winning level 1 leaves the highest level at 1, and winning level 2 with
  // 0 stars leaves the total at 2.
  EXPECT_EQ(highest, (std::vector<int>{2}));
  EXPECT_EQ(stars, (std::vector<int>{2}));

  data.UpdateLevel(1, 1);  // a worse result changes nothing and announces nothing
  EXPECT_EQ(data.GetStar(1), 2);
  EXPECT_EQ(highest.size(), 1u);
  EXPECT_EQ(stars.size(), 1u);

  // Jumping from level 2 to level 5 leaves levels 3 and 4 unplayed; they must read as 0 stars.
  data.UpdateLevel(5, 0);
  EXPECT_EQ(data.GetHighestLevel(), 5);
  EXPECT_EQ(data.GetStar(3), 0);
  EXPECT_EQ(data.GetStar(4), 0);
  // Goes one level past the highest, from 5 to 6, and the new last record starts without stars.
  data.IncreaseHighestLevel();
  EXPECT_EQ(data.GetHighestLevel(), 6);
  EXPECT_EQ(data.Datas().back()->Star, 0);
}

TEST_F(LevelUserDataTest, LoadSortsRecordsAndSurvivesABrokenText) {
  EncryptedPrefs::SetString(LevelUserData::DATAS_KEY,
                            R"([{"Level":3,"Star":1},{"Level":1,"Star":3},{"Level":2,"Star":0}])");
  data.Load();
  EXPECT_EQ(data.GetHighestLevel(), 3);
  // The total is summed from the records: 1 + 3 + 0.
  EXPECT_EQ(data.GetTotalStar(), 4);
  EXPECT_EQ(data.Datas().front()->Level, 1);

  // The text breaks off inside a record. The load logs one error and drops the earlier records,
  // leaving the state of a new player: level 1 and no stars.
  EncryptedPrefs::SetString(LevelUserData::DATAS_KEY, "[{\"Level\":");
  engine::LogCapture log;
  data.Load();
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1);
  EXPECT_EQ(data.GetHighestLevel(), 1);
  EXPECT_EQ(data.GetTotalStar(), 0);
}

TEST_F(LevelUserDataTest, CopyFromReplacesTheWholeList) {
  data.UpdateLevel(4, 2);
  LevelUserData empty;
  // The copy replaces rather than merges, so level 4 and its stars are gone, and the stored text
  // is rewritten without a separate save.
  data.CopyFrom(&empty);
  EXPECT_EQ(data.GetHighestLevel(), 1);
  EXPECT_EQ(data.GetTotalStar(), 0);
  EXPECT_EQ(Stored(), "[]");
}
