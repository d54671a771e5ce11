/*
 * Drives the local games services through their calls against a SQLite file in a temporary folder,
 * and checks the answers, the signed-in state and what is left in the file. A call only queues a
 * request, WaitIdle lets the work end and Update hands out the answers, so results are looked at
 * after both. Installation packs that sequence into one call for each kind of request. The tests
 * about order, teardown and worlds make the raw calls themselves, and where a World owns the
 * client, PlayerLoop::Step takes the place of Update. Two Installations on one path meet in the
 * file alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GamesServicesTestSupport.h"
#include "engine/ads/LocalConsent.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/gamesservices/GamesServices.h"
#include "engine/gamesservices/LocalGamesDatabase.h"
#include "engine/gamesservices/LocalGamesServices.h"
#include "engine/gamesservices/Sqlite.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PrivateDataFolder.h"

using namespace engine;
using services_test::TempFolder;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One installation's view of the shared database: each call waits for its request's work and
// pumps the answer.
struct Installation {
  // `offline` goes into the settings, as the command line would set it. The switch stored in the
  // database is a separate one, reached through LocalGamesDatabase.
  explicit Installation(const std::filesystem::path& db, bool offline = false)
      : services(GamesServicesSettings{db, offline}) {}

  // An answer that never came counts as false, the same as a refused sign-in. The check before
  // WaitIdle holds the services to their rule that no callback runs inside the call that asked,
  // however quick the work is.
  bool SignIn() {
    std::optional<bool> result;
    services.Authenticate([&](bool ok) { result = ok; });
    EXPECT_FALSE(result) << "answered inside the call";
    services.WaitIdle();
    services.Update();
    return result.value_or(false);
  }
  // Starts from InternalError, so a callback that never runs shows as a failure. The captures by
  // reference hold because Update delivers the answer before this returns; a version without the
  // wait would leave the callback writing to a dead local.
  std::pair<ESavedGameRequestStatus, SavedGameMetadata> Open(
      const std::string& name, EConflictResolutionStrategy strategy = EConflictResolutionStrategy::UseLongestPlaytime) {
    std::pair<ESavedGameRequestStatus, SavedGameMetadata> out{ESavedGameRequestStatus::InternalError, {}};
    services.OpenWithAutomaticConflictResolution(name, EDataSource::ReadNetworkOnly, strategy,
                                                 [&](ESavedGameRequestStatus s, const SavedGameMetadata& m) {
                                                   out = {s, m};
                                                 });
    services.WaitIdle();
    services.Update();
    return out;
  }
  // The description is made from the played time, so 5000 gives "played 5000" and a later open can
  // tell which commit it found. Without a cover the update's field stays empty, which leaves a
  // stored cover as it is.
  std::pair<ESavedGameRequestStatus, SavedGameMetadata> Commit(const SavedGameMetadata& game, Bytes data,
                                                               std::int64_t playedMs,
                                                               std::optional<Bytes> cover = std::nullopt) {
    SavedGameMetadataUpdate update;
    update.playedTime = std::chrono::milliseconds(playedMs);
    update.description = "played " + std::to_string(playedMs);
    update.coverImagePng = std::move(cover);
    std::pair<ESavedGameRequestStatus, SavedGameMetadata> out{ESavedGameRequestStatus::InternalError, {}};
    services.CommitUpdate(game, update, std::move(data), [&](ESavedGameRequestStatus s, const SavedGameMetadata& m) {
      out = {s, m};
    });
    services.WaitIdle();
    services.Update();
    return out;
  }
  // The status goes back beside the bytes, because empty bytes alone do not tell a game with
  // nothing written yet from an answer that never came.
  std::pair<ESavedGameRequestStatus, Bytes> Read(const SavedGameMetadata& game) {
    std::pair<ESavedGameRequestStatus, Bytes> out{ESavedGameRequestStatus::InternalError, {}};
    services.ReadBinaryData(game, [&](ESavedGameRequestStatus s, const Bytes& d) { out = {s, d}; });
    services.WaitIdle();
    services.Update();
    return out;
  }
  // Nullopt stands for a refused load, such as one while signed out, and also for an answer that
  // never came.
  std::optional<std::vector<LeaderboardScore>> Scores(const std::string& board) {
    std::optional<std::vector<LeaderboardScore>> out;
    services.LoadScores(board, [&](std::optional<std::vector<LeaderboardScore>> s) { out = std::move(s); });
    services.WaitIdle();
    services.Update();
    return out;
  }
  // True means that the report was taken, not that the stored score changed: a score below the
  // player's best is answered with true as well.
  bool Report(const std::string& board, std::int64_t score) {
    bool ok = false;
    services.ReportScore(score, board, [&](bool r) { ok = r; });
    services.WaitIdle();
    services.Update();
    return ok;
  }

  // Open to the tests, which also need the account, the broken state and the raw calls without a
  // wait.
  LocalGamesServices services;
};

// Returns a pointer into `scores`, or null when the id has no row there. The vector has to outlive
// the pointer: with the temporary that Scores() returns, the result is good only within the same
// expression.
const LeaderboardScore* Own(const std::vector<LeaderboardScore>& scores, const std::string& id) {
  for (const auto& s : scores)
    if (s.userId == id) return &s;
  return nullptr;
}

}  // namespace

// The account is made by the first sign-in and lives in the file. The second installation comes in
// by the manual call instead of Authenticate, and must still find the same id, so both ways in
// have to look in the file before making anything.
TEST(LocalGamesServicesTest, TheFirstSignInMakesTheAccountAndEveryInstallationOfTheFileFindsIt) {
  TempFolder folder;
  const auto db = folder.Path() / "games.db";
  Installation first(db);
  EXPECT_FALSE(first.services.IsAuthenticated());
  EXPECT_EQ(first.services.UserId(), "");
  ASSERT_TRUE(first.SignIn());
  const std::string id = first.services.UserId();
  // A search from position 0 backwards can match only at the start, so this is a prefix test: 0
  // when the id begins with "local-", npos in every other case.
  EXPECT_EQ(id.rfind("local-", 0), 0u) << id;
  EXPECT_EQ(first.services.UserName(), LocalGamesServices::SystemUserName());

  Installation second(db);
  std::optional<ESignInStatus> status;
  second.services.ManuallyAuthenticate([&](ESignInStatus s) { status = s; });
  second.services.WaitIdle();
  second.services.Update();
  EXPECT_EQ(status, ESignInStatus::Success);
  EXPECT_EQ(second.services.UserId(), id) << "one account per database";
}

TEST(LocalGamesServicesTest, ANewBoardComesWithOtherPlayersAndKeepsThePlayersBetterScore) {
  TempFolder folder;
  Installation player(folder.Path() / "games.db");
  ASSERT_TRUE(player.SignIn());
  const std::string me = player.services.UserId();

  auto board = player.Scores("board");
  ASSERT_TRUE(board);
  ASSERT_EQ(board->size(), static_cast<std::size_t>(LocalGamesDatabase::SEEDED_PLAYERS));
  EXPECT_EQ(Own(*board, me), nullptr) << "new to the board";
  for (std::size_t i = 0; i < board->size(); ++i) EXPECT_EQ((*board)[i].rank, static_cast<int>(i + 1));
  // Copied out, since `board` is replaced by the next load. One point more than third place gives
  // rank 3 as long as second place is higher by at least one point; at exactly one point the two
  // tie, and the newcomer stays behind.
  const std::int64_t third = (*board)[2].value;

  ASSERT_TRUE(player.Report("board", third + 1));
  board = player.Scores("board");
  ASSERT_NE(Own(*board, me), nullptr);
  EXPECT_EQ(Own(*board, me)->rank, 3);
  EXPECT_EQ(Own(*board, me)->value, third + 1);

  ASSERT_TRUE(player.Report("board", 1)) << "a lower score is taken and ignored";
  EXPECT_EQ(Own(*player.Scores("board"), me)->value, third + 1);
  // The same score as another player's places behind it.
  ASSERT_TRUE(player.Report("other", 0));
  auto other = player.Scores("other");
  // The last place of the board. No load came before the report, yet the seeded players are there,
  // and none of them stands behind a score of 0.
  EXPECT_EQ(Own(*other, me)->rank, LocalGamesDatabase::SEEDED_PLAYERS + 1);
}

// Everything is read back through a second installation, so the values must come from the file and
// not from the memory of the one that wrote them.
TEST(LocalGamesServicesTest, ASavedGameKeepsItsBytesPlayedTimeDescriptionAndCover) {
  TempFolder folder;
  const auto file = folder.Path() / "games.db";
  Installation player(file);
  ASSERT_TRUE(player.SignIn());
  auto [opened, fresh] = player.Open("SaveGame");
  ASSERT_EQ(opened, ESavedGameRequestStatus::Success);
  EXPECT_TRUE(fresh.isOpen);
  // Version 0 is a name that was opened but never written; opening it is a Success, not an error.
  // The first commit takes it to 1.
  EXPECT_EQ(fresh.version, 0);
  EXPECT_EQ(player.Read(fresh).second, Bytes{}) << "nothing written yet";

  // Four bytes are enough here: the cover is stored and compared as bytes, never shown as a
  // picture.
  const Bytes cover{0x89, 'P', 'N', 'G'};
  auto [committed, kept] = player.Commit(fresh, {1, 2, 3}, 5000, cover);
  ASSERT_EQ(committed, ESavedGameRequestStatus::Success);
  EXPECT_EQ(kept.version, 1);

  Installation later(file);
  ASSERT_TRUE(later.SignIn());
  auto [status, game] = later.Open("SaveGame");
  ASSERT_EQ(status, ESavedGameRequestStatus::Success);
  EXPECT_EQ(game.totalTimePlayed, std::chrono::milliseconds(5000));
  EXPECT_EQ(game.description, "played 5000");
  EXPECT_GT(game.lastModifiedUnixMs, 0);
  EXPECT_EQ(later.Read(game).second, (Bytes{1, 2, 3}));

  // A commit without a cover keeps the stored one.
  ASSERT_EQ(later.Commit(game, {4}, 6000).first, ESavedGameRequestStatus::Success);
  // Looks at the stored rows directly, read-only, while both installations are still alive.
  LocalGamesDatabase look(file, LocalGamesDatabase::EOpenMode::ReadOnly);
  EXPECT_EQ(look.ReadCover(later.services.UserId(), "SaveGame"), cover);
  auto listed = look.ListGames();
  ASSERT_TRUE(listed && listed->size() == 1);
  // The size is that of the second commit's single byte {4}, down from three, so the data was
  // replaced while the cover stayed.
  EXPECT_EQ((*listed)[0].size, 1);
  EXPECT_TRUE((*listed)[0].hasCover);
}

// Both installations open before either commits, so b writes on top of a version it has not seen,
// and that is the conflict. Were b to open after a's commit, there would be nothing to resolve.
// The side that loses still gets Success, so only the returned metadata tells a caller that its
// data was not kept.
TEST(LocalGamesServicesTest, TwoInstallationsWritingFromOneStartKeepTheLongerPlayedTime) {
  struct Case {
    const char* name;
    EConflictResolutionStrategy strategy;
    // Played times in milliseconds, the first for a's commit and the second for b's, which comes
    // after it.
    std::int64_t first, second;
    // The data that must be in the file after both commits: {1} was written by a, {2} by b.
    Bytes kept;
  };
  const Case cases[] = {
      {"the longer first write stays", EConflictResolutionStrategy::UseLongestPlaytime, 800, 500, {1}},
      {"a longer second write wins", EConflictResolutionStrategy::UseLongestPlaytime, 500, 800, {2}},
      {"a tie goes to the newer write", EConflictResolutionStrategy::UseLongestPlaytime, 500, 500, {2}},
      {"most recent ignores played time", EConflictResolutionStrategy::UseMostRecentlySaved, 800, 500, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, or the version and played time left by the case before would
    // take part in the conflict.
    TempFolder folder;
    const auto file = folder.Path() / "games.db";
    Installation a(file), b(file);
    ASSERT_TRUE(a.SignIn() && b.SignIn());
    auto openedA = a.Open("SaveGame", c.strategy).second;
    auto openedB = b.Open("SaveGame", c.strategy).second;
    ASSERT_EQ(a.Commit(openedA, {1}, c.first).first, ESavedGameRequestStatus::Success);
    auto [status, kept] = b.Commit(openedB, {2}, c.second);
    ASSERT_EQ(status, ESavedGameRequestStatus::Success);
    // The last case is opened here with the default strategy, longest played time, and must still
    // give {2} although {1} had 800 against 500. The conflict was settled at the commit, and the
    // losing version is not there to be chosen again.
    auto now = a.Open("SaveGame").second;
    EXPECT_EQ(a.Read(now).second, c.kept);
    // In the first case b asks to store 500 and must be handed 800, the time of a's version, so a
    // caller that goes on from `kept` goes on from what is stored.
    EXPECT_EQ(kept.totalTimePlayed, now.totalTimePlayed) << "the commit reports the version kept";
  }
}

// The order of the steps matters: the refusals for being signed out have to come before SignIn,
// and each later installation is made after the switch it is to see has been set.
TEST(LocalGamesServicesTest, EachRefusalHasItsStatus) {
  TempFolder folder;
  const auto file = folder.Path() / "games.db";
  Installation player(file);
  EXPECT_EQ(player.Open("SaveGame").first, ESavedGameRequestStatus::AuthenticationError) << "signed out";
  EXPECT_FALSE(player.Scores("board"));
  EXPECT_FALSE(player.Report("board", 5));
  // Refuses by its return value at once, so there is no answer to wait for.
  EXPECT_FALSE(player.services.ShowLeaderboardUI("board"));
  ASSERT_TRUE(player.SignIn());
  EXPECT_EQ(player.Open("").first, ESavedGameRequestStatus::BadInputError);
  // Metadata put together by hand instead of handed out by Open. The right filename is not enough
  // to commit or to read.
  SavedGameMetadata notOpened;
  notOpened.filename = "SaveGame";
  EXPECT_EQ(player.Commit(notOpened, {1}, 1).first, ESavedGameRequestStatus::BadInputError);
  EXPECT_EQ(player.Read(notOpened).first, ESavedGameRequestStatus::BadInputError);

  // Offline by the command line: nothing reaches the file.
  Installation offline(file, true);
  EXPECT_EQ(offline.services.InternetReachability(), ENetworkReachability::NotReachable);
  EXPECT_FALSE(offline.SignIn());

  // Offline by the database's switch, which the data tool sets.
  ASSERT_TRUE(LocalGamesDatabase(file, LocalGamesDatabase::EOpenMode::ReadWrite).SetOffline(true));
  // A new installation, not `player`: the test covers what one made after the change sees, and
  // does not settle when a running one would notice it.
  Installation switched(file);
  EXPECT_EQ(switched.services.InternetReachability(), ENetworkReachability::NotReachable);
  EXPECT_FALSE(switched.SignIn());
  ASSERT_TRUE(LocalGamesDatabase(file, LocalGamesDatabase::EOpenMode::ReadWrite).SetOffline(false));
  Installation back(file);
  EXPECT_TRUE(back.SignIn());
}

TEST(LocalGamesServicesTest, ADamagedFileIsLoggedKeptAsideAndTheRunPlaysSignedOut) {
  // Two kinds of damage. The first file has no SQLite header at all. The second has the right 16
  // bytes, "SQLite format 3" and a zero byte, followed by 4000 letters, so a check of the header
  // alone would let it through. The zero byte is added on its own because a string built from a
  // literal ends at the first one.
  for (const std::string& bytes : {std::string("not a database at all, just some text of a broken file"),
                                   std::string("SQLite format 3") + std::string(1, '\0') + std::string(4000, 'x')}) {
    TempFolder folder;
    const auto file = folder.Path() / "games.db";
    services_test::WriteBytes(file, bytes);
    // In place before the installation is made, so the error is caught whether the file is first
    // opened by the constructor or by the sign-in.
    LogCapture log;
    Installation player(file);
    EXPECT_FALSE(player.SignIn());
    EXPECT_TRUE(player.services.IsBroken());
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "kept as"))
        << (log.Lines(ELogLevel::Error).empty() ? "" : log.Lines(ELogLevel::Error)[0]);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Counts the names that begin with the database's name and the suffix, so whatever follows the
    // suffix does not matter. Exactly one shows that the damaged file was moved and not deleted.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      aside += entry.path().filename().string().rfind(std::string("games.db") + LocalGamesDatabase::UNREADABLE_SUFFIX,
                                                      0) == 0;
    EXPECT_EQ(aside, 1);
    // The path is free by now, so a plain retry would succeed with a new, empty account. The
    // broken state has to hold that off until the next run.
    EXPECT_FALSE(player.SignIn()) << "signed out for the rest of the run";
    EXPECT_FALSE(std::filesystem::exists(file)) << "no fresh file this run";

    // A new services object stands for the next start of the program. With the damaged file out of
    // the way it makes its own and signs in.
    Installation nextRun(file);
    EXPECT_TRUE(nextRun.SignIn());
  }
}

// A held file is a passing trouble, unlike a damaged one. The sign-in fails and the error is
// logged, but IsBroken stays false and the file is not moved, so the same installation may try
// again.
TEST(LocalGamesServicesTest, AFileHeldByAnotherProgramFailsTheSignInAndIsLeftInPlace) {
  TempFolder folder;
  const auto file = folder.Path() / "games.db";
  { LocalGamesDatabase made(file, LocalGamesDatabase::EOpenMode::ReadWrite); }
  SqliteDatabase other(file, false);
  // EXCLUSIVE takes the lock at once, and with a rollback journal it keeps readers out too. A
  // plain BEGIN would take no lock until its first statement, and the sign-in could slip through.
  ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
  LogCapture log;
  Installation player(file);
  EXPECT_FALSE(player.SignIn());
  EXPECT_FALSE(player.services.IsBroken());
  // This is SQLite's own text for a busy file, so the check fails if the cause is lost on its way
  // to the log.
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "database is locked")) << log.Count(ELogLevel::Error);
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_TRUE(other.Execute("COMMIT"));
  EXPECT_TRUE(player.SignIn()) << "the next attempt finds the file free";
}

// If a name were pasted into the text of a statement, its quote would end the literal and the rest
// would run as SQL, leaving no saved_games table to list. Bound as a value, it comes back letter
// for letter.
TEST(LocalGamesServicesTest, NamesAreDataNeverSql) {
  TempFolder folder;
  const auto file = folder.Path() / "games.db";
  Installation player(file);
  ASSERT_TRUE(player.SignIn());
  const std::string name = "x'); DROP TABLE saved_games; --";
  auto game = player.Open(name).second;
  ASSERT_EQ(player.Commit(game, {9}, 1).first, ESavedGameRequestStatus::Success);
  ASSERT_TRUE(player.Report("board\"; DELETE FROM leaderboard_scores; --", 10));
  LocalGamesDatabase look(file, LocalGamesDatabase::EOpenMode::ReadOnly);
  auto games = look.ListGames();
  ASSERT_TRUE(games);
  ASSERT_EQ(games->size(), 1u);
  EXPECT_EQ((*games)[0].metadata.filename, name);
  EXPECT_EQ(look.Boards()->size(), 1u);
  // The seeded players and the player's own row. Had the DELETE in the board's name run, rows
  // would be gone from this count.
  EXPECT_EQ(look.AllScores(look.Boards()->front())->size(),
            static_cast<std::size_t>(LocalGamesDatabase::SEEDED_PLAYERS + 1));
  EXPECT_EQ(look.DeleteGame(name), std::nullopt) << "a read-only look deletes nothing";
}

// The requests are asked back to back with no wait between them. Their answers must keep that
// order, and a load must see the reports asked before it and none asked after: the first gives 10
// although 30 is already queued, the second gives 30.
TEST(LocalGamesServicesTest, AnswersComeAtTheUpdateAfterTheirWorkInTheOrderAsked) {
  TempFolder folder;
  Installation player(folder.Path() / "games.db");
  ASSERT_TRUE(player.SignIn());
  auto& services = player.services;
  std::vector<std::string> answered;
  services.ReportScore(10, "b", [&](bool ok) { answered.push_back(ok ? "report" : "report failed"); });
  services.LoadScores("b", [&](std::optional<std::vector<LeaderboardScore>> scores) {
    const LeaderboardScore* own = scores ? Own(*scores, services.UserId()) : nullptr;
    answered.push_back(own ? "load " + std::to_string(own->value) : "load failed");
  });
  services.OpenWithAutomaticConflictResolution(
      "Save", EDataSource::ReadNetworkOnly, EConflictResolutionStrategy::UseLongestPlaytime,
      [&](ESavedGameRequestStatus s, const SavedGameMetadata&) {
        answered.push_back(s == ESavedGameRequestStatus::Success ? "open" : "open failed");
      });
  services.ReportScore(30, "b", [&](bool ok) { answered.push_back(ok ? "report" : "report failed"); });
  services.LoadScores("b", [&](std::optional<std::vector<LeaderboardScore>> scores) {
    const LeaderboardScore* own = scores ? Own(*scores, services.UserId()) : nullptr;
    answered.push_back(own ? "load " + std::to_string(own->value) : "load failed");
    // Asked from an answer: it waits for the next Update, however soon its work ends.
    services.ReportScore(5, "b", [&](bool ok) { answered.push_back(ok ? "inner" : "inner failed"); });
  });
  EXPECT_TRUE(answered.empty()) << "answered inside the call";
  // Two reports, two loads and one open. A request is pending until it is answered, not until its
  // work ends, so the count holds even if some of the work is already done. The inner report is
  // not among them, as it is asked only from the second load's answer.
  EXPECT_EQ(services.PendingCount(), 5u);
  const std::vector<std::string> order{"report", "load 10", "open", "report", "load 30"};
  services.Update();  // some of the work may have ended by now: only the first ones, in order
  // Has to stop the test before the comparison: std::equal reads as many entries of `order` as
  // `answered` has, and would run past its end if there were more.
  ASSERT_LE(answered.size(), order.size());
  EXPECT_TRUE(std::equal(answered.begin(), answered.end(), order.begin()));
  const std::size_t early = answered.size();
  services.WaitIdle();
  EXPECT_EQ(answered.size(), early) << "no answer outside Update";
  services.Update();
  EXPECT_EQ(answered, order);
  services.WaitIdle();
  services.Update();
  ASSERT_EQ(answered.size(), order.size() + 1);
  EXPECT_EQ(answered.back(), "inner");
  EXPECT_EQ(services.PendingCount(), 0u);

  // In lockstep each Update waits for the work asked before it: the answers come at the next one.
  LocalGamesServices stepped(GamesServicesSettings{folder.Path() / "games.db", false, true});
  std::vector<std::string> steps;
  stepped.Authenticate([&](bool ok) { steps.push_back(ok ? "signed in" : "not signed in"); });
  stepped.LoadScores("b", [&](auto scores) { steps.push_back(scores ? "load" : "load failed"); });
  EXPECT_TRUE(steps.empty());
  // No WaitIdle is needed, because in this mode Update itself waits, and one call brings both
  // answers on every run. The load was asked before the sign-in was answered and still succeeds,
  // since its turn comes after it.
  stepped.Update();
  EXPECT_EQ(steps, (std::vector<std::string>{"signed in", "load"}));
}

// The open files of this process under `path` (the database and its journal).
int OpenFilesUnder(const std::filesystem::path& path) {
  int n = 0;
  // With an error code the iterator becomes the end iterator instead of throwing, so a system
  // without /proc gives 0. The check for more than 0 while the client lives keeps that from
  // passing for a closed file.
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
    // A match at the start of the path also counts names that SQLite makes by adding to it, such
    // as games.db-journal. A descriptor closed between the listing and the reading of its link
    // gives an error and is passed over.
    if (!error && target.string().rfind(path.string(), 0) == 0) ++n;
  }
  return n;
}

// Before the drop of a world returns, the queued work has to be done, the callbacks destroyed on
// the calling thread and the file closed. The checks at the end look at all three without waiting.
TEST(LocalGamesServicesTest, AWorldDroppedWithRequestsInFlightCallsNoneWritesTheCommitAndClosesTheFile) {
  TempFolder folder;
  // The links under /proc show resolved paths. If the temporary folder were reached through a
  // symbolic link, the plain path would match none of them.
  const auto file = std::filesystem::canonical(folder.Path()) / "games.db";
  // The settings belong to the process and not to a world, so they are kept here and put back at
  // the end for the tests that follow.
  GamesServicesSettings kept = GamesServices::Settings();
  GamesServices::SetSettings({file, false});
  // A callback's captures tell on which thread they go.
  struct Witness {
    std::thread::id* gone;
    ~Witness() {
      if (gone) *gone = std::this_thread::get_id();
    }
  };
  std::thread::id commitGone;
  std::thread::id loadGone;
  int called = 0;
  std::string playerId;
  // An optional, so that the test can drop the world in its middle and make a second one in the
  // same place.
  std::optional<World> world{std::in_place};
  {
    auto& client = dynamic_cast<LocalGamesServices&>(GamesServices::Client());
    client.Authenticate({});
    SavedGameMetadata game;
    client.OpenWithAutomaticConflictResolution("SaveGame", EDataSource::ReadNetworkOnly,
                                               EConflictResolutionStrategy::UseLongestPlaytime,
                                               [&](ESavedGameRequestStatus, const SavedGameMetadata& m) { game = m; });
    client.WaitIdle();
    PlayerLoop::Step(0.016f);
    ASSERT_TRUE(game.isOpen);
    playerId = client.UserId();
    EXPECT_GT(OpenFilesUnder(file), 0);

    SavedGameMetadataUpdate update;
    update.playedTime = std::chrono::milliseconds(5000);
    // The witness is shared, so however often the callback is copied, the shared one is destroyed
    // once, with the last copy, and notes the thread that let it go.
    client.CommitUpdate(game, update, {1, 2, 3},
                        [&, w = std::make_shared<Witness>(Witness{&commitGone})](
                            ESavedGameRequestStatus, const SavedGameMetadata&) { ++called; });
    client.LoadScores("b", [&, w = std::make_shared<Witness>(Witness{&loadGone})](auto) { ++called; });
  }
  // Nothing waited for the commit and the load, so the drop may find them queued, at work, or done
  // and unanswered. In each of these states neither callback may run.
  world.reset();  // the requests still in flight
  EXPECT_EQ(called, 0);

  // A client dropped by one of its own answers hands out none after it.
  world.emplace();
  {
    auto& client = dynamic_cast<LocalGamesServices&>(GamesServices::Client());
    // Drops the client from inside its own round of answers. WaitIdle below makes sure that the
    // report is done too, so it would be next in the same round. The block ends before the step,
    // as the reference to the client dies with that step.
    client.LoadScores("b", [](auto) { GamesServices::SetClient(nullptr); });
    client.ReportScore(1, "b", [&](bool) { ++called; });
    client.WaitIdle();
  }
  PlayerLoop::Step(0.016f);
  EXPECT_EQ(called, 0);
  world.reset();
  EXPECT_EQ(commitGone, std::this_thread::get_id()) << "the callbacks go on the main thread";
  EXPECT_EQ(loadGone, std::this_thread::get_id());
  EXPECT_EQ(OpenFilesUnder(file), 0) << "the database is closed";
  LocalGamesDatabase look(file, LocalGamesDatabase::EOpenMode::ReadOnly);
  EXPECT_EQ(look.ReadGame(playerId, "SaveGame"), (Bytes{1, 2, 3})) << "the commit asked for was written";
  GamesServices::SetSettings(kept);
}

TEST(LocalGamesServicesTest, EachWorldsClientAnswersFromItsOwnLoop) {
  TempFolder folder;
  GamesServicesSettings kept = GamesServices::Settings();
  GamesServices::SetSettings({folder.Path() / "shared.db", false});
  {
    World world;
    IGamesServices& client = GamesServices::Client();
    ASSERT_NE(dynamic_cast<LocalGamesServices*>(&client), nullptr);
    EXPECT_EQ(dynamic_cast<LocalGamesServices*>(&client)->DatabaseFile(), folder.Path() / "shared.db");
    std::optional<bool> signedIn;
    client.Authenticate([&](bool ok) { signedIn = ok; });
    EXPECT_FALSE(signedIn);
    dynamic_cast<LocalGamesServices&>(client).WaitIdle();
    PlayerLoop::Step(0.016f);
    EXPECT_EQ(signedIn, true);
    std::vector<std::string> shown;
    EventSubscription sub = GamesServices::OnShowLeaderboard.Subscribe(
        [&](const std::string& board, const std::vector<LeaderboardScore>& page) {
          shown.push_back(board + ":" + std::to_string(page.size()));
        });
    // True says only that the page was asked for; the scores come through OnShowLeaderboard at a
    // later step. This player has reported nothing to "b", so the page holds just the seeded
    // players.
    EXPECT_TRUE(client.ShowLeaderboardUI("b"));
    dynamic_cast<LocalGamesServices&>(client).WaitIdle();
    PlayerLoop::Step(0.016f);
    EXPECT_EQ(shown, (std::vector<std::string>{"b:" + std::to_string(LocalGamesDatabase::SEEDED_PLAYERS)}));
    {
      // The file already has an account, yet the new client is signed out: being signed in is a
      // state of the client, not of the database.
      World other;
      EXPECT_FALSE(GamesServices::Client().IsAuthenticated()) << "another world, another client";
    }
  }
  GamesServices::SetSettings(kept);
}

// A run that keeps away from the player's data (the automatic player) takes the services' files
// with it: the player's cloud save and leaderboard are neither read nor written, and a run of the
// services there finds a fresh file.
TEST(LocalGamesServicesTest, APrivateDataFolderTakesTheServicesFilesWithIt) {
  TempFolder player;
  const auto playersFile = player.Path() / LocalGamesServices::DATABASE_FILE;
  std::string playerId;
  {
    Installation own(playersFile);
    ASSERT_TRUE(own.SignIn());
    playerId = own.services.UserId();
    ASSERT_TRUE(own.Report("", 120));
    ASSERT_EQ(own.Commit(own.Open("SaveGame").second, {1, 2, 3}, 5'000'000).first, ESavedGameRequestStatus::Success);
  }
  // Taken after `own` is gone, so that it has nothing left to write. Comparing all the bytes at
  // the end also catches a mere sign-in or open that touched the file.
  const std::string planted = services_test::ReadBytes(playersFile);
  // Makes the player's file the one that a run would use by default. The check below confirms it;
  // without that, an unchanged file at the end would prove nothing.
  Platform::SetUserDataFolder(player.Path());
  ASSERT_EQ(GamesServices::DatabasePath(), playersFile);
  {
    // Moves the paths for as long as it lives. It is declared before the world, so it is destroyed
    // after it, when the client has let go of its file.
    PrivateDataFolder away;
    ASSERT_TRUE(away.IsMade()) << away.Error();
    EXPECT_EQ(GamesServices::DatabasePath(), away.Path() / LocalGamesServices::DATABASE_FILE);
    EXPECT_EQ(LocalConsent::DefaultFile().parent_path(), away.Path());
    World world;
    IGamesServices& client = GamesServices::Client();
    std::optional<bool> signedIn;
    client.Authenticate([&](bool ok) { signedIn = ok; });
    dynamic_cast<LocalGamesServices&>(client).WaitIdle();
    PlayerLoop::Step(0.016f);
    ASSERT_EQ(signedIn, true);
    EXPECT_NE(client.UserId(), playerId) << "a fresh account, not the player's";
    std::optional<bool> reported;
    // Well above the player's 120, so if it went to the wrong file it would replace the best score
    // there and change the bytes.
    client.ReportScore(99'999, "", [&](bool ok) { reported = ok; });
    std::optional<ESavedGameRequestStatus> opened;
    client.OpenWithAutomaticConflictResolution("SaveGame", EDataSource::ReadNetworkOnly,
                                               EConflictResolutionStrategy::UseLongestPlaytime,
                                               [&](ESavedGameRequestStatus s, const SavedGameMetadata& m) {
                                                 // The check on the version runs only if the answer
                                                 // comes at all; `opened` is tested after the step to
                                                 // make sure that it did.
                                                 opened = s;
                                                 EXPECT_EQ(m.version, 0) << "nothing saved yet in the run's own cloud";
                                               });
    dynamic_cast<LocalGamesServices&>(client).WaitIdle();
    PlayerLoop::Step(0.016f);
    EXPECT_EQ(reported, true);
    EXPECT_EQ(opened, ESavedGameRequestStatus::Success);
  }
  // With `away` gone the path leads back to the player's file. The world is gone too, so a write
  // made while closing would show in the comparison.
  EXPECT_EQ(GamesServices::DatabasePath(), playersFile);
  EXPECT_EQ(services_test::ReadBytes(playersFile), planted);
  Platform::SetUserDataFolder("");
}
