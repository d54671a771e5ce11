/*
 * Tests the cloud sync from the player's side down to the saved bytes. An installation bundles a
 * world, a preference store, a games-services client and a scripted prompt, and a test starts a
 * sync through a level event or by hand. The sync loads the cloud copy, compares play times and
 * then uploads, takes the cloud's data or leaves both alone. A scripted client injects errors,
 * delays and late answers, while the last test uses the local client and real files. Store and
 * client are set process-wide, so installations live one after another, not side by side.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/gamesservices/GamesServices.h"
#include "engine/gamesservices/LocalGamesServices.h"
#include "engine/gamesservices/testing/ScriptedGamesServices.h"
#include "engine/prefs/FilePrefsStore.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "framework/cloud/CloudSaveGameManager.h"
#include "framework/cloud/CloudSyncManager.h"
#include "framework/level/LevelEvents.h"
#include "framework/level/LevelManager.h"
#include "framework/level/LevelUserData.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserData.h"
#include "framework/userdata/UserDataManager.h"

using namespace framework;
using engine::ESavedGameRequestStatus;
using engine::PlayerLoop;
using engine::ScriptedGamesServices;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr const char* SAVE = "SaveGame";

// The popups as the sync sees them: answers the question at once, or holds it.
class ScriptedPrompt final : public ICloudSyncPrompt {
 public:
  void AskYesNo(const std::string& title, const std::string& message, const std::string& no, const std::string& yes,
                std::function<void(bool)> answer) override {
    ++asked;
    lastQuestion = title + "|" + message + "|" + no + "|" + yes;
    // With an answer set, the callback runs inside this call, before the asker gets control back.
    // Without one it waits in `pending`.
    if (answerWith) {
      answer(*answerWith);
    } else {
      pending = std::move(answer);
    }
  }
  void ShowWait() override { ++waits; }
  void CloseWait() override { ++closes; }

  std::optional<bool> answerWith = true;
  std::function<void(bool)> pending;
  int asked = 0, waits = 0, closes = 0;
  std::string lastQuestion;
};

// One installation in a world of its own: its preference store, a games-services back end and the
// popups' prompt.
struct Installation {
  // The world is built by its member initializer before this body runs. Store and client are set
  // before the managers are fetched, because the user data is read from the store and must not
  // come from an earlier one.
  explicit Installation(std::unique_ptr<engine::IGamesServices> client,
                        std::unique_ptr<engine::IPrefsStore> store = std::make_unique<engine::MemoryPrefsStore>()) {
    RegisterFrameworkTypes();
    engine::Prefs::SetStore(std::move(store));
    engine::GamesServices::SetClient(std::move(client));
    engine::SceneManager::CreateScene("Main");
    data = UserDataManager::Instance();
    user = data->GetData<UserData>();
    level = LevelManager::Instance();
    save = CloudSaveGameManager::Instance();
    sync = CloudSyncManager::Instance();
    prompt = std::make_shared<ScriptedPrompt>();
    sync->SetPrompt(prompt);
  }
  // Ends the world while the prompt and the other members still exist. The manager and data
  // pointers below are not owned and are of no use afterwards.
  ~Installation() { world.reset(); }

  // The payload this installation would upload with `playTime`, its own play time unchanged.
  Bytes PayloadWith(std::int64_t playTime) {
    const std::int64_t kept = user->GetPlayTime();
    user->SetPlayTime(playTime);
    // Serialises all the user data of this installation, so the result differs from its own
    // payload in the play time alone. That makes a cloud copy the sync can really parse.
    Bytes bytes = data->SaveToBytesEncrypted();
    user->SetPlayTime(kept);
    return bytes;
  }
  // Frames, each after the local client's work asked so far has ended.
  void Frames(int n = 4) {
    for (int i = 0; i < n; ++i) {
      // The cast gives null for the scripted client, which is driven by frames and explicit
      // answers and needs no waiting.
      if (auto* local = dynamic_cast<engine::LocalGamesServices*>(&engine::GamesServices::Client())) local->WaitIdle();
      PlayerLoop::Step(1.0f / 60.0f);
    }
  }
  // Past the minute the automatic sync waits for.
  void PastAMinute() { PlayerLoop::StepSeconds(61.0f, 0.5f); }

  std::optional<engine::World> world{std::in_place};
  UserDataManager* data = nullptr;
  UserData* user = nullptr;
  LevelManager* level = nullptr;
  CloudSaveGameManager* save = nullptr;
  CloudSyncManager* sync = nullptr;
  std::shared_ptr<ScriptedPrompt> prompt;
};

// `out` does not own the client: ownership goes with the returned pointer to the installation and
// on to GamesServices. It must not be used once another client has been set.
std::unique_ptr<ScriptedGamesServices> SignedInDouble(ScriptedGamesServices*& out) {
  auto s = std::make_unique<ScriptedGamesServices>();
  s->SignIn();
  out = s.get();
  return s;
}

}  // namespace

// Every row: one sync, automatic or manual, against one fault or one ordering of play times. The
// sync ends once (not syncing afterwards; a manual one closes its wait sign once), and the local
// play time never goes down; the cloud only ever takes a copy with at least its play time.
TEST(CloudSyncTest, FaultMatrix) {
  enum class EKind { Auto, Manual };
  struct Row {
    const char* name;
    EKind kind;
    std::int64_t local;
    std::optional<std::int64_t> cloud;  // none: no saved game; -1: unreadable bytes
    std::function<void(ScriptedGamesServices&, Installation&)> fault;
    // Expected afterwards.
    int opens;
    // Counts attempts, not successes: a commit that times out gives 1 here while the cloud stays
    // untouched. A full sync has two opens, one for the load and one for the save.
    int commits;
    // An automatic sync leaves a longer cloud copy alone, while a manual one takes it over. With
    // 500 here and 800 in the cloud the first ends at 500 and the second at 800.
    std::int64_t localAfter;
    std::optional<std::int64_t> cloudAfter;  // the cloud's payload play time; none: untouched
    // Whether the time of the last success moves. It does so for an automatic sync that finds the
    // cloud ahead too, although that changes neither side.
    bool success;
  };
  // Turns one of the status setters below and a status into a row's fault. The setter comes in as
  // a pointer to member, so one helper serves open, read and commit.
  auto status = [](auto set, ESavedGameRequestStatus s) {
    return [set, s](ScriptedGamesServices& g, Installation&) { (g.*set)(s); };
  };
  const auto open = &ScriptedGamesServices::SetOpenStatus;
  const auto commit = &ScriptedGamesServices::SetCommitStatus;
  const auto read = &ScriptedGamesServices::SetReadStatus;
  const auto T = ESavedGameRequestStatus::TimeoutError, I = ESavedGameRequestStatus::InternalError,
             A = ESavedGameRequestStatus::AuthenticationError, B = ESavedGameRequestStatus::BadInputError;
  const Row rows[] = {
      {"signed out", EKind::Auto, 800, 500, [](ScriptedGamesServices& g, Installation&) { g.SignOut(); }, 0, 0, 800,
       std::nullopt, false},
      {"signed out, manual", EKind::Manual, 800, 500, [](ScriptedGamesServices& g, Installation&) { g.SignOut(); }, 0,
       0, 800, std::nullopt, false},
      {"open TimeoutError", EKind::Auto, 800, 500, status(open, T), 1, 0, 800, std::nullopt, false},
      {"open InternalError", EKind::Manual, 800, 500, status(open, I), 1, 0, 800, std::nullopt, false},
      {"open AuthenticationError", EKind::Auto, 800, 500, status(open, A), 1, 0, 800, std::nullopt, false},
      {"open BadInputError", EKind::Manual, 800, 500, status(open, B), 1, 0, 800, std::nullopt, false},
      {"read InternalError", EKind::Manual, 500, 800, status(read, I), 1, 0, 500, std::nullopt, false},
      {"read TimeoutError", EKind::Auto, 800, 500, status(read, T), 1, 0, 800, std::nullopt, false},
      {"commit TimeoutError", EKind::Auto, 800, 500, status(commit, T), 2, 1, 800, std::nullopt, false},
      {"commit AuthenticationError", EKind::Manual, 800, 500, status(commit, A), 2, 1, 800, std::nullopt, false},
      {"commit BadInputError", EKind::Auto, 800, 500, status(commit, B), 2, 1, 800, std::nullopt, false},
      {"offline mid-request", EKind::Manual, 500, 800,
       [](ScriptedGamesServices& g, Installation&) {
         g.SetDelayFrames(1);
         g.SetReachability(engine::ENetworkReachability::NotReachable);  // once asked, below
       },
       1, 0, 500, std::nullopt, false},
      {"unreadable cloud bytes", EKind::Auto, 300, -1, nullptr, 2, 1, 300, 300, true},
      {"unreadable cloud bytes, manual", EKind::Manual, 300, -1, nullptr, 2, 1, 300, 300, true},
      {"no saved game yet", EKind::Auto, 300, std::nullopt, nullptr, 2, 1, 300, 300, true},
      {"equal play times", EKind::Auto, 800, 800, nullptr, 2, 1, 800, 800, true},
      {"equal play times, manual", EKind::Manual, 800, 800, nullptr, 2, 1, 800, 800, true},
      {"cloud longer", EKind::Auto, 500, 800, nullptr, 1, 0, 500, std::nullopt, true},
      {"cloud longer, manual", EKind::Manual, 500, 800, nullptr, 1, 0, 800, std::nullopt, true},
      {"local longer", EKind::Auto, 800, 500, nullptr, 2, 1, 800, 800, true},
      {"local longer, manual", EKind::Manual, 800, 500, nullptr, 2, 1, 800, 800, true},
      {"refused at the question", EKind::Manual, 500, 800,
       [](ScriptedGamesServices&, Installation& i) { i.prompt->answerWith = false; }, 0, 0, 500, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedGamesServices* g = nullptr;
    Installation i(SignedInDouble(g));
    i.user->SetPlayTime(row.local);
    if (row.cloud) {
      ScriptedGamesServices::CloudGame cloud;
      // The unreadable copy claims 9999 s in its metadata, more than the local 300, and the local
      // data still has to go up. The decision must therefore rest on the payload's own play time,
      // not on the claimed one.
      cloud.playedTime = std::chrono::seconds(*row.cloud < 0 ? 9999 : *row.cloud);
      cloud.data = *row.cloud < 0 ? Bytes{0x13, 0x37, 0xff, 0x00, 'x'} : i.PayloadWith(*row.cloud);
      g->SetCloud(SAVE, cloud);
    }
    const Bytes cloudBefore = g->Cloud(SAVE) ? g->Cloud(SAVE)->data : Bytes{};
    // Lets the automatic sync's first minute go by, as otherwise the Home event would start
    // nothing. It comes before the fault, so the fault meets just the sync under test.
    i.PastAMinute();
    const bool offlineMidRequest = std::string(row.name) == "offline mid-request";
    // Most faults must be in place before the sync starts. Losing the network mid-request needs an
    // open already on its way, so that one is applied after the start, and its row expects one
    // open.
    if (row.fault && !offlineMidRequest) row.fault(*g, i);
    const double before = i.sync->GetLastSuccessSyncTime();
    if (row.kind == EKind::Auto) {
      LevelEvents::OnStateEntered.Raise(ELevelState::Home);
    } else {
      i.sync->ManualSync();
    }
    if (offlineMidRequest) row.fault(*g, i);
    i.Frames(6);
    EXPECT_FALSE(i.sync->IsSyncing());
    EXPECT_EQ(g->Count(std::string("Open:") + SAVE), row.opens);
    EXPECT_EQ(g->Count(std::string("Commit:") + SAVE), row.commits);
    EXPECT_EQ(i.user->GetPlayTime(), row.localAfter);
    EXPECT_GE(i.user->GetPlayTime(), row.local) << "local play time never goes down";
    if (row.cloudAfter) {
      ASSERT_NE(g->Cloud(SAVE), nullptr);
      // The play time inside the payload and the one in the metadata are checked apart, because
      // they are stored separately and have to agree.
      EXPECT_EQ(UserDataManager::ParsePlayTimeEncrypted(g->Cloud(SAVE)->data), *row.cloudAfter);
      EXPECT_EQ(g->Cloud(SAVE)->playedTime, std::chrono::seconds(*row.cloudAfter));
      EXPECT_EQ(g->LastCommitUpdate()->coverImagePng, std::nullopt) << "a sync sends no cover";
    } else {
      EXPECT_EQ(g->Cloud(SAVE) ? g->Cloud(SAVE)->data : Bytes{}, cloudBefore) << "the cloud is untouched";
    }
    EXPECT_EQ(i.sync->GetLastSuccessSyncTime() > before, row.success);
    // Among the manual rows, no open means signed out or refused at the question. No wait sign was
    // shown then, so none may be closed.
    const bool answeredYes = row.kind == EKind::Manual && row.opens > 0;
    EXPECT_EQ(i.prompt->closes, answeredYes ? 1 : 0) << "the wait sign closes once";
    if (std::string(row.name) == "cloud longer, manual") {
      EXPECT_EQ(i.level->GetState(), ELevelState::Home) << "the replaced data starts from the home screen";
    }
  }
}

TEST(CloudSyncTest, ALevelCompletedDuringASyncStartsNoOtherAndItsPlayTimeIsKept) {
  ScriptedGamesServices* g = nullptr;
  Installation i(SignedInDouble(g));
  i.user->SetPlayTime(400);
  // The cloud has 300 against the local 400, so the sync is bound to upload, and the test can see
  // which play time went up.
  g->SetCloud(SAVE, {i.PayloadWith(300), std::chrono::seconds(300), "", std::nullopt, 1});
  i.PastAMinute();
  g->SetHold(true);
  LevelEvents::OnStateEntered.Raise(ELevelState::Home);
  ASSERT_TRUE(i.sync->IsSyncing());
  // With the open answered, the read of the cloud copy is still held. The changes below thus fall
  // in the middle of the load.
  g->AnswerAll();            // the open
  i.user->SetPlayTime(460);  // a level played meanwhile
  LevelEvents::OnStateEntered.Raise(ELevelState::Complete);
  i.sync->ManualSync();
  EXPECT_EQ(i.prompt->asked, 0) << "refused while syncing";
  // An answer may set off the next request, from the read to the save's open and its commit, so
  // the loop runs until nothing is held. No frames are needed for the chain to go on.
  while (g->AnswerNext()) {
  }
  EXPECT_FALSE(i.sync->IsSyncing());
  EXPECT_EQ(g->Count(std::string("Open:") + SAVE), 2) << "one load and one save";
  // 460 and not the 400 the sync began with: the upload is put together after the load, so
  // progress made in between is not lost.
  EXPECT_EQ(UserDataManager::ParsePlayTimeEncrypted(g->Cloud(SAVE)->data), 460) << "taken when the load answered";
  EXPECT_EQ(i.user->GetPlayTime(), 460);
}

TEST(CloudSyncTest, TheAutomaticSyncWaitsAMinuteOfRealTimeSinceItsLastAttempt) {
  ScriptedGamesServices* g = nullptr;
  Installation i(SignedInDouble(g));
  i.user->SetPlayTime(100);
  auto opens = [&] { return g->Count(std::string("Open:") + SAVE); };
  engine::Time::SetTimeScale(0.0f);  // real time runs on while the game is paused
  LevelEvents::OnStateEntered.Raise(ELevelState::Home);
  EXPECT_EQ(opens(), 0) << "not in the first minute after start";
  PlayerLoop::StepSeconds(61.0f, 0.5f);
  LevelEvents::OnStateEntered.Raise(ELevelState::Play);
  LevelEvents::OnStateEntered.Raise(ELevelState::GameOver0);
  EXPECT_EQ(opens(), 0) << "only Home, Complete and GameOver1";
  LevelEvents::OnStateEntered.Raise(ELevelState::GameOver1);
  // The load's answer and the save that follows take frames to come through, so the count of 2 is
  // read after them.
  i.Frames();
  EXPECT_EQ(opens(), 2) << "a load and a save";
  PlayerLoop::StepSeconds(30.0f, 0.5f);
  LevelEvents::OnStateEntered.Raise(ELevelState::Complete);
  EXPECT_EQ(opens(), 2) << "30 s after a success";
  // 30 + 31 = 61 s since the last attempt, so the next event may start a sync again. This one
  // fails at its open, so it adds a single open and no save.
  PlayerLoop::StepSeconds(31.0f, 0.5f);
  g->SetOpenStatus(ESavedGameRequestStatus::InternalError);
  LevelEvents::OnStateEntered.Raise(ELevelState::Complete);
  i.Frames();
  EXPECT_EQ(opens(), 3) << "a minute after the last attempt";
  g->SetOpenStatus(ESavedGameRequestStatus::Success);
  PlayerLoop::StepSeconds(30.0f, 0.5f);
  LevelEvents::OnStateEntered.Raise(ELevelState::Home);
  EXPECT_EQ(opens(), 3) << "a failed attempt counts too";
  PlayerLoop::StepSeconds(31.0f, 0.5f);
  LevelEvents::OnStateEntered.Raise(ELevelState::Home);
  // Read before any frame has run, so only the load's open is in: 3 + 1 = 4.
  EXPECT_EQ(opens(), 4);
}

TEST(CloudSyncTest, AnAnswerThatNeverComesEndsTheSyncOnceAtTheTimeLimitAndALateOneIsIgnored) {
  ScriptedGamesServices* g = nullptr;
  Installation i(SignedInDouble(g));
  i.user->SetPlayTime(700);
  // The cloud is ahead, 900 against 700, and a manual sync would take it. If the late answer were
  // accepted, the play time would visibly change.
  g->SetCloud(SAVE, {i.PayloadWith(900), std::chrono::seconds(900), "", std::nullopt, 1});
  g->SetHold(true);
  engine::LogCapture log;
  i.sync->ManualSync();
  ASSERT_TRUE(i.sync->IsSyncing());
  // Stops one second short of the limit, where the sync must still be running. The next 1.5 s
  // carry it half a second past.
  PlayerLoop::StepSeconds(static_cast<float>(CloudSaveGameManager::REQUEST_TIME_OUT) - 1.0f, 0.5f);
  EXPECT_TRUE(i.sync->IsSyncing());
  PlayerLoop::StepSeconds(1.5f, 0.5f);
  EXPECT_FALSE(i.sync->IsSyncing()) << "ended as a failure";
  EXPECT_EQ(i.prompt->closes, 1);
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, "no answer"));
  // Delivers the held answers after the sync has already ended as a failure. The checks below show
  // that they start no read, replace no data and do not close the wait sign again.
  while (g->AnswerNext()) {
  }
  i.Frames();
  EXPECT_EQ(g->Count("Read:SaveGame"), 0) << "the late open goes no further";
  EXPECT_EQ(i.user->GetPlayTime(), 700) << "the late answer replaces nothing";
  EXPECT_EQ(i.prompt->closes, 1);

  // Each save and load tells its caller once, whatever happens.
  struct Case {
    const char* name;
    std::function<void()> fault;
  };
  const Case cases[] = {
      {"answered", [] {}},
      {"signed out", [&] { g->SignOut(); }},
      {"never answered", [&] { g->SetHold(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes what the case before left behind, holding or being signed out, since the cases share
    // one client.
    g->SetHold(false);
    g->SignIn();
    c.fault();
    int saves = 0, loads = 0;
    // Save and load are asked back to back, so both are under way together and neither may swallow
    // or double the other's callback.
    i.save->Save({1, 2}, TimeSpan(5 * TimeSpan::TICKS_PER_SECOND), nullptr, [&](bool) { ++saves; });
    i.save->Load([&](bool, const std::optional<Bytes>&) { ++loads; });
    PlayerLoop::StepSeconds(static_cast<float>(CloudSaveGameManager::REQUEST_TIME_OUT) + 1.0f, 0.5f);
    // Comes after the time limit. The second call catches requests that the first round of answers
    // may have set off, and no callback may run a second time for any of them.
    g->AnswerAll();
    g->AnswerAll();
    i.Frames();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loads, 1);
  }
}

TEST(CloudSyncTest, ASaveCarriesItsPlayedTimeDescriptionAndCover) {
  ScriptedGamesServices* g = nullptr;
  Installation i(SignedInDouble(g));
  auto cover = engine::Texture2D::Create(4, 2);
  std::optional<bool> saved;
  // 90 s are given in ticks and must arrive as 90000 ms. The single byte 7 is compared at the end,
  // to show that the payload goes up unaltered.
  i.save->Save({7}, TimeSpan(90 * TimeSpan::TICKS_PER_SECOND), cover, [&](bool ok) { saved = ok; });
  i.Frames();
  ASSERT_EQ(saved, true);
  const auto& update = *g->LastCommitUpdate();
  EXPECT_EQ(update.playedTime, std::chrono::milliseconds(90000));
  ASSERT_TRUE(update.description);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(update.description->rfind("Saved game at ", 0), 0u);
  // The time of the run is not known beforehand, so only the length is compared with a sample in
  // the same layout.
  EXPECT_EQ(update.description->size(), std::string("Saved game at 01/31/2024 13:05:09").size()) << *update.description;
  ASSERT_TRUE(update.coverImagePng);
  // Begins at 1 x 1, so a width of 4 can come only from the decoded image.
  engine::Texture2D decoded(1, 1);
  ASSERT_TRUE(decoded.LoadImage(*update.coverImagePng));
  EXPECT_EQ(decoded.Width(), 4);
  EXPECT_EQ(g->Cloud(SAVE)->data, Bytes{7});
}

// Two data folders on one machine and one local games-services database: the second installation
// takes the first one's progress through a manual sync.
TEST(CloudSyncTest, ProgressMadeOnOneInstallationReachesAnotherThroughAManualSync) {
  std::string pattern = (std::filesystem::temp_directory_path() / "hn-cloud-XXXXXX").string();
  // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and the
  // path is taken from it only afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = pattern;
  const auto db = root / "shared" / engine::LocalGamesServices::DATABASE_FILE;
  // Each call gives a new client on the same database file, while `store` gives each folder a
  // preference file of its own. The database is therefore the one link between the two
  // installations.
  auto local = [&] { return std::make_unique<engine::LocalGamesServices>(engine::GamesServicesSettings{db, false}); };
  auto store = [&](const char* folder) {
    std::filesystem::create_directories(root / folder);
    return std::make_unique<engine::FilePrefsStore>(root / folder / engine::FilePrefsStore::FILE_NAME);
  };
  {
    // Lives in a block of its own, so that its world is gone before the second installation sets
    // its own store and client.
    Installation first(local(), store("first"));
    bool signedIn = false;
    // The answer comes through a callback during the frames that follow. It writes to a local of
    // this block, so those frames have to run before the block ends.
    engine::GamesServices::Client().Authenticate([&](bool ok) { signedIn = ok; });
    first.Frames();
    ASSERT_TRUE(signedIn);
    first.user->SetPlayTime(1200);
    first.user->SetBestScore(340);
    first.data->GetData<LevelUserData>()->UpdateLevel(3, 2);
    // The shared database is new and holds no saved game, so this sync uploads the local progress.
    first.sync->ManualSync();
    first.Frames(8);
    EXPECT_FALSE(first.sync->IsSyncing());
  }
  {
    Installation second(local(), store("second"));
    bool signedIn = false;
    engine::GamesServices::Client().Authenticate([&](bool ok) { signedIn = ok; });
    second.Frames();
    ASSERT_TRUE(signedIn);
    // Proves that the second folder starts empty, so the 1200 found later can only have come
    // through the cloud.
    ASSERT_EQ(second.user->GetPlayTime(), 0);
    second.sync->ManualSync();
    // Here the cloud is ahead, 1200 against 0, so the manual sync replaces the local data, best
    // score and levels included.
    second.Frames(8);
    EXPECT_FALSE(second.sync->IsSyncing());
    EXPECT_EQ(second.user->GetPlayTime(), 1200);
    EXPECT_EQ(second.user->GetBestScore(), 340);
    EXPECT_EQ(second.data->GetData<LevelUserData>()->GetHighestLevel(), 3);
  }
  {
    // And it lasts: the second folder's own file holds it now.
    Installation again(std::make_unique<ScriptedGamesServices>(), store("second"));
    EXPECT_EQ(again.user->GetPlayTime(), 1200);
  }
  std::error_code ignored;
  // The overload with an error code does not throw for file system errors, so a failed clean-up
  // does not fail the test.
  std::filesystem::remove_all(root, ignored);
}
