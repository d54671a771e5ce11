/*
 * Exercises the user data manager and its modules: default values, writes to preferences, the JSON
 * and encrypted payloads, refusal of bad payloads, and flushing. Each test starts from an
 * installation made of a world, a memory store and a manager, and a test can install again to play
 * a second device or a restart. Most checks compare the manager's whole serialised string before
 * and after an action, so a change in one module shows up even where the test does not name it.
 * The store is kept at hand to count flushes and to compare written entries with flushed ones.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/advertise/AdvertiseUserData.h"
#include "framework/audio/AudioUserData.h"
#include "framework/level/LevelEvents.h"
#include "framework/level/LevelUserData.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/social/SocialUserData.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"
#include "framework/vibrate/VibrateUserData.h"

using namespace framework;
using engine::MemoryPrefsStore;

namespace {

// One installation: a world of its own, its own preference store and a fresh manager over it.
class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(); }
  void TearDown() override {
    world.reset();  // while its store is still in place
    engine::Prefs::SetStore(nullptr);
  }

  // Can be called again within a test. The world, store and manager are all replaced, so module
  // pointers and listeners from before the call must not be used after it. `entries` is what the
  // new store already holds, which makes the call a restart rather than a fresh install.
  void Install(engine::PrefsEntries entries = {}) {
    // The old world goes first, while the store it worked with is still set; that store is only
    // replaced further down.
    world.reset();
    world.emplace();
    RegisterFrameworkTypes();
    auto s = std::make_unique<MemoryPrefsStore>(std::move(entries));
    // The raw pointer is taken before ownership moves to Prefs, since `s` is empty afterwards.
    store = s.get();
    engine::Prefs::SetStore(std::move(s));
    engine::SceneManager::CreateScene("Main");
    // Asked for last, because the manager needs the registered types, the store and a scene to be
    // in place.
    manager = UserDataManager::Instance();
  }

  std::optional<engine::World> world;
  // Owned by Prefs, and valid only until the next SetStore.
  MemoryPrefsStore* store = nullptr;
  UserDataManager* manager = nullptr;
};

}  // namespace

TEST_F(UserDataTest, FreshInstallPayloadListsTheSixModulesInRegistryOrder) {
  UserData* u = manager->GetData<UserData>();
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(u->GetFirstTimePlay());
  EXPECT_EQ(u->GetBestScore(), 0);
  EXPECT_EQ(manager->GetData<IUserData>(), nullptr) << "only exact classes are handed out";
  // The exact text is pinned, with "$type" as the first member of each element, because the reader
  // depends on that order: a payload with "$type" after another member is refused in the
  // unreadable payloads test.
  EXPECT_EQ(manager->SaveToString(),
            R"([{"$type":"AdvertiseUserData, AppModules","IsRemoveAds":false},)"
            R"({"$type":"AudioUserData, AppModules","IsMusicOn":true,"IsSoundOn":true},)"
            R"({"$type":"LevelUserData, AppModules","_datas":[]},)"
            R"({"$type":"SocialUserData, AppModules","Score":0,"Rank":0},)"
            R"({"$type":"UserData, AppModules","FirstTimePlay":true,"LastScore":0,"BestScore":0,"PlayTime":0},)"
            R"({"$type":"VibrateUserData, AppModules","IsOn":true}])");
}

TEST_F(UserDataTest, SettersWriteAtOnceAndLoadReadsBackWithoutEvents) {
  UserData* u = manager->GetData<UserData>();
  int events = 0;
  u->OnBestScoreChanged.Add([&](std::int64_t) { ++events; });
  u->SetBestScore(250);
  // The same value again raises no event, so the count stays at 1.
  u->SetBestScore(250);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(EncryptedPrefs::GetLong(UserData::BEST_SCORE_KEY, 0), 250);
  // Made directly instead of handed out by the manager. It shows that Load takes 250 from the
  // preferences silently, and that setters on such an object leave the stored value alone.
  UserData fresh;
  fresh.OnBestScoreChanged.Add([&](std::int64_t) { ++events; });
  fresh.Load();
  EXPECT_EQ(fresh.GetBestScore(), 250);
  EXPECT_EQ(events, 1);
  fresh.SetBestScore(7);  // not live: nothing written
  EXPECT_EQ(EncryptedPrefs::GetLong(UserData::BEST_SCORE_KEY, 0), 250);
}

// The values are set on one installation, carried over as encrypted bytes and loaded into a fresh
// one. Since that one starts from defaults, only members whose payload value differs from the
// default may raise an event.
TEST_F(UserDataTest, EncryptedPayloadMovesEveryModuleToAnotherInstallationAnnouncingOnlyChanges) {
  manager->GetData<AdvertiseUserData>()->SetRemoveAds(true);
  manager->GetData<AudioUserData>()->SetMusicOn(false);
  manager->GetData<LevelUserData>()->UpdateLevel(1, 3);
  manager->GetData<LevelUserData>()->UpdateLevel(2, 0);
  manager->GetData<SocialUserData>()->SetScore(900);
  manager->GetData<SocialUserData>()->SetRank(4);
  manager->GetData<UserData>()->SetFirstTimePlay(false);
  manager->GetData<UserData>()->SetBestScore(900);
  manager->GetData<UserData>()->SetPlayTime(3600);
  // Both the text and the bytes are taken before the second Install, which destroys this manager.
  std::string expected = manager->SaveToString();
  std::vector<std::uint8_t> bytes = manager->SaveToBytesEncrypted();
  EXPECT_EQ(UserDataManager::ParsePlayTimeEncrypted(bytes), 3600);

  Install();  // a second installation
  std::vector<std::string> heard;
  // Builds a listener that records a name. The inner lambda takes `auto`, so one helper fits
  // events carrying a bool, a number or another type.
  auto note = [&](const char* what) { return [&heard, what](auto) { heard.push_back(what); }; };
  manager->GetData<AdvertiseUserData>()->OnRemoveAdsChanged.Add(note("ads"));
  manager->GetData<AudioUserData>()->OnMusicChanged.Add(note("music"));
  manager->GetData<AudioUserData>()->OnSoundChanged.Add(note("sound"));
  manager->GetData<LevelUserData>()->OnHighestLevelChanged.Add(note("highest"));
  manager->GetData<LevelUserData>()->OnTotalStarChanged.Add(note("stars"));
  manager->GetData<SocialUserData>()->OnScoreChanged.Add(note("score"));
  manager->GetData<SocialUserData>()->OnRankChanged.Add(note("rank"));
  manager->GetData<UserData>()->OnFirstTimePlayChanged.Add(note("first"));
  manager->GetData<UserData>()->OnLastScoreChanged.Add(note("last"));
  manager->GetData<UserData>()->OnBestScoreChanged.Add(note("best"));
  manager->GetData<UserData>()->OnPlayTimeChanged.Add(note("playtime"));
  manager->GetData<VibrateUserData>()->OnChanged.Add(note("vibrate"));
  // Counted after the installation and the subscriptions, so the difference below belongs to the
  // load alone.
  int flushes = store->FlushCount();

  ASSERT_TRUE(manager->LoadFromBytesEncrypted(bytes));
  EXPECT_EQ(manager->SaveToString(), expected);
  // Events come in element order, then member order. "sound", "last" and "vibrate" are absent
  // because their payload values equal the fresh defaults: sound on, last score 0, vibration on.
  EXPECT_EQ(heard, (std::vector<std::string>{"ads", "music", "highest", "stars", "score", "rank", "first", "best",
                                             "playtime"}));
  // Nine announced changes cost a single flush, and the comparison below shows that nothing was
  // written after it.
  EXPECT_EQ(store->FlushCount(), flushes + 1);
  EXPECT_EQ(store->FlushedEntries(), store->Entries());

  // What was copied is in the store: a restart reads it back.
  engine::PrefsEntries kept = store->Entries();
  // `kept` is a copy, so it outlives the store that this call replaces.
  Install(kept);
  EXPECT_EQ(manager->SaveToString(), expected);
}

// A payload is taken whole or not at all. Every bad one must give false, a play time of 0 and a
// logged error, and must leave the serialised data equal to `before`.
TEST_F(UserDataTest, UnreadablePayloadsChangeNothing) {
  manager->GetData<UserData>()->SetBestScore(5);
  manager->GetData<LevelUserData>()->UpdateLevel(3, 1);
  std::string before = manager->SaveToString();
  engine::LogCapture log;
  // The second entry starts with a valid element, yet its best score of 1 must not be applied,
  // because a later element names a type that is no data module. In the number cases wrapping
  // would hide the error: 18446744073709551615 is 2^64 - 1 and would become -1, -2147483649 lies
  // one below the smallest 32-bit integer, and 4294967297 is 2^32 + 1 and would pass as level 1.
  const char* bad[] = {
      "not json",
      R"([{"$type":"UserData, AppModules","BestScore":1},{"$type":"Transform, AppModules"}])",
      R"([{"BestScore":1,"$type":"UserData, AppModules"}])",
      R"([{"$type":"UserData, AppModules","BestScore":"many"}])",
      R"({"$type":"UserData, AppModules"})",
      // Numbers a value cannot hold are refused, never wrapped.
      R"([{"$type":"UserData, AppModules","BestScore":18446744073709551615}])",
      R"([{"$type":"SocialUserData, AppModules","Rank":-2147483649}])",
      R"([{"$type":"LevelUserData, AppModules","_datas":[{"Level":4294967297,"Star":1}]}])",
  };
  for (const char* payload : bad) {
    EXPECT_FALSE(manager->LoadFromString(payload)) << payload;
    EXPECT_EQ(UserDataManager::ParsePlayTime(payload), 0);
  }
  // Each payload is read twice, by LoadFromString and by ParsePlayTime, and logs one error each
  // time: 8 payloads give 16 errors.
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 2 * static_cast<int>(std::size(bad)));
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, "\"Rank\" is out of range"));
  // The literal null is read and changes nothing: no flush either. An empty list does flush.
  int flushes = store->FlushCount();
  EXPECT_TRUE(manager->LoadFromString("null"));
  EXPECT_TRUE(manager->LoadFromString(" null\n"));
  EXPECT_EQ(store->FlushCount(), flushes);
  EXPECT_TRUE(manager->LoadFromString("[]"));
  EXPECT_EQ(store->FlushCount(), flushes + 1);
  // A payload without a level element leaves the level data as it is.
  EXPECT_TRUE(manager->LoadFromString(R"([{"$type":"UserData, AppModules","BestScore":5}])"));
  EXPECT_EQ(manager->SaveToString(), before);

  // The fixed seed gives the same 300 bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<std::uint8_t> noise(300);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  EXPECT_EQ(UserDataManager::ParsePlayTimeEncrypted(noise), 0);
  EXPECT_FALSE(manager->LoadFromBytesEncrypted(noise));
  EXPECT_EQ(manager->SaveToString(), before);
}

// These payloads are well-formed JSON and their numbers fit the members, but they break rules of
// the game data: levels start at 1, stars and scores are not negative, and a level has one record.
// The error must name the member and, for a range, the value.
TEST_F(UserDataTest, PayloadValuesTheGameCannotProduceAreRefusedByMemberAndChangeNothing) {
  manager->GetData<UserData>()->SetBestScore(5);
  manager->GetData<LevelUserData>()->UpdateLevel(3, 1);
  const std::string before = manager->SaveToString();
  // Wraps a list of level records in the payload of a single module, so each case spells out only
  // the part under test.
  auto levels = [](const char* datas) {
    return std::string(R"([{"$type":"LevelUserData, AppModules","_datas":)") + datas + "}]";
  };
  auto user = [](const char* members) { return std::string(R"([{"$type":"UserData, AppModules",)") + members + "}]"; };
  struct Case {
    std::string payload;
    const char* refusal;  // nullptr: the game can write it, so it is read
  };
  // In the duplicate case level 2 comes first and last with level 4 between, so comparing
  // neighbouring records would not find it. A missing "Level" is an error, while a missing "Star"
  // is accepted, as the case with only level 1 shows.
  const Case cases[] = {
      {levels(R"([{"Level":-7,"Star":0}])"), "\"Level\" is out of range: -7"},
      {levels(R"([{"Level":0,"Star":0}])"), "\"Level\" is out of range: 0"},
      {levels(R"([{"Level":2,"Star":-100}])"), "\"Star\" is out of range: -100"},
      {levels(R"([{"Star":1}])"), "\"Level\" is missing"},
      {levels(R"([{"Level":2,"Star":1},{"Level":4,"Star":0},{"Level":2,"Star":3}])"), "\"_datas\" holds level 2 twice"},
      {user(R"("LastScore":-1)"), "\"LastScore\" is out of range: -1"},
      {user(R"("BestScore":-250)"), "\"BestScore\" is out of range: -250"},
      {user(R"("PlayTime":-3600)"), "\"PlayTime\" is out of range: -3600"},
      // The edges of what play leaves: the first level, no stars yet, records in any order with
      // gaps, many stars, nothing scored, and the largest numbers the members hold.
      {levels(R"([{"Level":5,"Star":0},{"Level":1,"Star":0},{"Level":2,"Star":7}])"), nullptr},
      {levels(R"([{"Level":2147483647,"Star":2147483647}])"), nullptr},
      {levels(R"([{"Level":1}])"), nullptr},
      {user(R"("LastScore":0,"BestScore":0,"PlayTime":0)"), nullptr},
      {user(R"("LastScore":9223372036854775807,"BestScore":9223372036854775807,"PlayTime":9223372036854775807)"),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    // A new capture for each case, so an error logged by an earlier one cannot satisfy this check.
    engine::LogCapture log;
    EXPECT_EQ(manager->LoadFromString(c.payload), c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, c.refusal))
          << ::testing::PrintToString(log.Lines(engine::ELogLevel::Error));
      EXPECT_EQ(manager->SaveToString(), before);
      EXPECT_FALSE(UserDataManager::Parse(c.payload));
    } else {
      EXPECT_EQ(log.Count(engine::ELogLevel::Error), 0);
    }
    // Accepted cases change the data, so the starting payload is loaded again before the next case
    // compares with `before`. The assertion stops the test if that fails, as later results would
    // mean nothing.
    ASSERT_TRUE(manager->LoadFromString(before));
  }
}

// Counts are relative to `n`, because installing may already have flushed. Entering Home, pausing
// and an explicit Save add one each; entering None and resuming add none, which gives n + 3 at the
// end.
TEST_F(UserDataTest, StoreIsFlushedOnStateEntryPauseAndSave) {
  int n = store->FlushCount();
  LevelEvents::OnStateEntered.Raise(ELevelState::Home);
  EXPECT_EQ(store->FlushCount(), n + 1);
  LevelEvents::OnStateEntered.Raise(ELevelState::None);
  EXPECT_EQ(store->FlushCount(), n + 1);
  engine::Application::SetPaused(true);
  EXPECT_EQ(store->FlushCount(), n + 2);
  engine::Application::SetPaused(false);
  EXPECT_EQ(store->FlushCount(), n + 2);
  manager->Save();
  EXPECT_EQ(store->FlushCount(), n + 3);
}

TEST_F(UserDataTest, AsciiBytesReplaceOtherCharacters) {
  // The two bytes C3 A9 are one UTF-8 character and give one '?', so replacement goes by character
  // here. In the other direction each byte stands alone, and 0xE9 lies above the ASCII limit of
  // 127.
  EXPECT_EQ(UserDataManager::ToAscii("a\xC3\xA9z"), (std::vector<std::uint8_t>{'a', '?', 'z'}));
  EXPECT_EQ(UserDataManager::FromAscii({'a', 0xE9, 'z'}), "a?z");
}
