/*
 * Checks how the difficulty manager picks one record from a list by the level shown, with
 * milestone levels as the borders between records. A test starts a world on a fresh store,
 * optionally with stored levels, and builds the manager from a JSON template with records and
 * milestones of its choice. It then moves levels through LevelManager and reads the pick back from
 * the manager and from the change event, whose people counts are gathered in heard. The last test
 * loads the game's own template and checks that its values form a ramp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/difficult/DifficultManager.h"
#include "framework/level/LevelManager.h"
#include "framework/level/LevelUserData.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/singleton/HelperInitializeOrder.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

using namespace framework;
using nlohmann::json;

namespace {

// Records told apart by their number of people: 10, 20, 30, ...
json Records(int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"PeopleCount", 10 * (i + 1)},
                    {"PeopleMinInterval", 1.0},
                    {"PeopleMaxInterval", 2.0},
                    {"AllowGoodPeopleDeadCount", 3},
                    {"ScoreMultiplier", 5}});
  return list;
}

class DifficultManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override {
    world.reset();  // its listeners go with it, while its store is still in place
    engine::Prefs::SetStore(nullptr);
  }

  // A fresh installation in a world of its own, optionally with stored level records.
  void Start(const char* storedLevels = nullptr) {
    // Tests call this again after SetUp has, so the previous world is ended before the new one and
    // its store are put in place.
    world.reset();
    world.emplace();
    RegisterFrameworkTypes();
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    // Written after the store is set and before the managers are made, so they start from these
    // levels.
    if (storedLevels) EncryptedPrefs::SetString(LevelUserData::DATAS_KEY, storedLevels);
    engine::SceneManager::CreateScene("Main");
    heard.clear();
    // Added before a test calls Make, so that the manager's first choice is heard too.
    DifficultManager::OnDifficultChanged.Add([this](const DifficultData& d) { heard.push_back(d.PeopleCount); });
  }

  // A difficulty manager with these fields, started as the scene starts it.
  DifficultManager* Make(json datas, json milestones) {
    json tree = {
        {"name", "Difficulty"},
        {"components", {{{"type", "DifficultManager"}, {"fields", {{"_datas", datas}, {"_milestones", milestones}}}}}}};
    // The component makes and announces its first choice before Make returns, so heard can be
    // checked right afterwards.
    engine::Template::FromJson("Difficulty", tree)->Instantiate();
    return DifficultManager::Instance();
  }

  // The test records hold 10 people or more, so -1 cannot be mistaken for one of them.
  int PeopleOf(DifficultManager* d) { return d->GetData() ? d->GetData()->PeopleCount : -1; }

  std::optional<engine::World> world;
  // The PeopleCount of each record announced since the last Start, in order.
  std::vector<int> heard;
};

}  // namespace

TEST_F(DifficultManagerTest, LevelPicksTheRecordOfItsMilestoneStep) {
  struct Case {
    int records;
    int level;
    int index;
  };
  // The step is the number of milestones at or below the level: with 5 and 10, level 4 gives 0,
  // level 5 gives 1 and level 10 gives 2. When there are fewer records than steps the last one is
  // used, so level 12 with two records gives index 1 and not 2.
  const Case cases[] = {{3, 1, 0}, {3, 4, 0}, {3, 5, 1}, {3, 9, 1}, {3, 10, 2}, {3, 250, 2}, {2, 12, 1}, {1, 250, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " records, level " << c.level);
    Start();
    DifficultManager* d = Make(Records(c.records), {5, 10});
    LevelManager::Instance()->Home(c.level);
    EXPECT_EQ(d->GetDataIndex(), c.index);
    EXPECT_EQ(PeopleOf(d), 10 * (c.index + 1));
  }
}

TEST_F(DifficultManagerTest, TheEventComesAtTheFirstChoiceAndAtEachChangeOfRecordOnly) {
  DifficultManager* d = Make(Records(3), {5, 10});
  EXPECT_EQ(heard, (std::vector<int>{10})) << "the first choice is announced";
  LevelManager* level = LevelManager::Instance();
  // All three levels lie between the milestones 5 and 10, so three moves bring a single event.
  for (int n : {6, 7, 9}) level->Home(n);
  EXPECT_EQ(heard, (std::vector<int>{10, 20}));

  // Winning level 9 and going home shows level 10, the next step.
  UserDataManager::Instance()->GetData<UserData>()->SetFirstTimePlay(false);
  level->Home(9);
  level->Begin(false);
  level->Complete(true, 0.0f);
  // Without an argument Home shows the progress level, which the win has moved from 9 to 10, and
  // 10 is the second milestone.
  level->Home();
  EXPECT_EQ(level->GetProgressLevel(), 10);
  EXPECT_EQ(heard, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(PeopleOf(d), 30);
}

TEST_F(DifficultManagerTest, WithoutRecordsOrMilestonesNothingIsChosen) {
  // Milestones without records, then records without milestones. In braces json{5} makes the array
  // [5], not the number 5.
  for (auto [datas, milestones] : {std::pair{json::array(), json{5}}, std::pair{Records(2), json::array()}}) {
    Start();
    DifficultManager* d = Make(datas, milestones);
    LevelManager::Instance()->Home(7);
    EXPECT_EQ(d->GetData(), nullptr);
    EXPECT_EQ(d->GetDataIndex(), -1);
    EXPECT_TRUE(heard.empty());
  }
}

TEST_F(DifficultManagerTest, AStartFollowsTheStoredHighestLevelInTheInitialisationOrder) {
  Start(R"([{"Level":1,"Star":3},{"Level":11,"Star":0},{"Level":12,"Star":0}])");
  std::vector<std::string> order = HelperInitializeOrder::Order();
  // A name that is not found gives order.size(), so a missing AdvertiseManager would fail the
  // check that it comes last.
  auto place = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(place("UserDataManager"), place("LevelManager"));
  EXPECT_LT(place("LevelManager"), place("DifficultManager"));
  EXPECT_LT(place("DifficultManager"), place("AdvertiseManager"));
  EXPECT_EQ(place("AdvertiseManager"), static_cast<std::ptrdiff_t>(order.size()) - 1);

  DifficultManager* d = Make(Records(3), {5, 10});
  EXPECT_EQ(LevelManager::Instance()->GetProgressLevel(), 12);
  // Level 12 is past both milestones, and the single event shows that the manager did not pass
  // through the first record on its way to the third.
  EXPECT_EQ(heard, (std::vector<int>{30}));
  EXPECT_EQ(PeopleOf(d), 30);
}

TEST_F(DifficultManagerTest, TheGamesRampGetsHarderStepByStepOverTheFirstFiftyLevels) {
  // Loads the template by name instead of building one with Make, so the checks below apply to the
  // game's own values.
  engine::Template::Load("Difficulty")->Instantiate();
  DifficultManager* d = DifficultManager::Instance();
  // Writing the fields back to JSON gives both lists in the same form that Make takes.
  json fields = engine::SceneFile::SaveFields(*d);
  const json& records = fields["_datas"];
  const json& milestones = fields["_milestones"];
  ASSERT_GE(milestones.size(), 1u);
  ASSERT_EQ(records.size(), milestones.size() + 1) << "one record per step";
  EXPECT_GT(milestones.front().get<int>(), 1);
  EXPECT_LE(milestones.back().get<int>(), 50);
  // Has to rise strictly, since two equal milestones would leave a record between them that no
  // level reaches.
  for (std::size_t i = 1; i < milestones.size(); ++i) EXPECT_LT(milestones[i - 1], milestones[i]);
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "record " << i);
    const json& r = records[i];
    EXPECT_GT(r["PeopleCount"].get<int>(), 0);
    EXPECT_GT(r["PeopleMinInterval"].get<float>(), 0.0f);
    EXPECT_LE(r["PeopleMinInterval"].get<float>(), r["PeopleMaxInterval"].get<float>());
    EXPECT_GE(r["AllowGoodPeopleDeadCount"].get<int>(), 0);
    EXPECT_GT(r["ScoreMultiplier"].get<int>(), 0);
    if (i == 0) continue;
    const json& p = records[i - 1];
    // The people count and both intervals must change at each step, while the allowed deaths and
    // the score multiplier may stay as they were.
    EXPECT_GT(r["PeopleCount"].get<int>(), p["PeopleCount"].get<int>());
    EXPECT_LT(r["PeopleMinInterval"].get<float>(), p["PeopleMinInterval"].get<float>());
    EXPECT_LT(r["PeopleMaxInterval"].get<float>(), p["PeopleMaxInterval"].get<float>());
    EXPECT_LE(r["AllowGoodPeopleDeadCount"].get<int>(), p["AllowGoodPeopleDeadCount"].get<int>());
    EXPECT_GE(r["ScoreMultiplier"].get<int>(), p["ScoreMultiplier"].get<int>());
  }
  EXPECT_EQ(d->GetDataIndex(), 0) << "a fresh install plays the first record";
}
