/*
 * Keeps the account, settings, leaderboards and saved games in one SQLite file. The constructor
 * settles whether the file can be used: it opens it, has Prepare check it and make the tables, and
 * moves a damaged file aside when it may write. The other public operations return at once when
 * the database is not open. Changes run inside a transaction, as several installations may share
 * the file. A failed operation leaves its reason in _error through Note or Fail and returns false
 * or an empty result.
 */
#include "engine/gamesservices/LocalGamesDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/platform/PosixFileSystem.h"

namespace engine {

namespace {

// Run as a whole inside Prepare's transaction, so another connection sees either no tables or all
// of them. The version set on the last line has to equal SCHEMA_VERSION, or a file made here would
// not count as ready at the next open. The check on account.id allows a single account per file,
// and a row in leaderboards marks a board whose seeded players are already in place.
constexpr const char* SCHEMA = R"(
CREATE TABLE account(
  id INTEGER PRIMARY KEY CHECK (id = 1),
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  created_ms INTEGER NOT NULL);
CREATE TABLE settings(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);
CREATE TABLE leaderboards(
  board TEXT PRIMARY KEY,
  created_ms INTEGER NOT NULL);
CREATE TABLE leaderboard_scores(
  board TEXT NOT NULL REFERENCES leaderboards(board),
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY (board, player_id));
CREATE TABLE saved_games(
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  data BLOB NOT NULL,
  played_ms INTEGER NOT NULL,
  description TEXT NOT NULL,
  cover_png BLOB,
  modified_ms INTEGER NOT NULL,
  version INTEGER NOT NULL,
  PRIMARY KEY (player_id, name));
PRAGMA user_version = 1;
)";

// The order matters: EnsureBoard gives the first name the highest score and the last the lowest.
// The array's size is tied to SEEDED_PLAYERS, so a surplus name does not compile, while a missing
// one would leave a null pointer.
constexpr std::array<const char*, LocalGamesDatabase::SEEDED_PLAYERS> SEEDED_NAMES = {
    "Dusty Rhodes",    "Calamity Sue",  "Two-Bit Tom",    "Marshal Reyes", "Rattlesnake Ray",
    "Doc Holloway",    "Sally Sixgun",  "Jed Clayton",    "Lone Pine",     "Mesa Mae",
    "Quickdraw Quinn", "Sagebrush Sam", "Belle Starling", "Tumbleweed",    "Copper Kate",
    "Deadeye Dan",     "Prairie Pete",  "Ma Barlow",      "Kid Juniper",   "Old Gus"};

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Year to second in UTC with no colons or spaces, 16 characters that suit a file name and sort by
// time. Two calls within one second give the same text, which is why MoveAside can add a number.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

// Unlike std::hash, it is fixed by this code alone, so a board's seeded scores come out the same
// in every run. Changing it would change the scores of boards made afterwards.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// Expects played time, description, modified time and version as four neighbouring columns from
// `first` on. OpenGame and CommitGame select them from column 0; ListGames puts the name before
// them and passes 1. The result is not marked open; OpenGame does that itself.
SavedGameMetadata ReadMetadata(const SqliteStatement& s, const std::string& name, int first) {
  SavedGameMetadata m;
  m.filename = name;
  m.totalTimePlayed = std::chrono::milliseconds(s.Int(first));
  m.description = s.Text(first + 1);
  m.lastModifiedUnixMs = s.Int(first + 2);
  m.version = s.Int(first + 3);
  return m;
}

// Makes `file` (0600) when it is missing; a file of this user's that others may read or write, as
// older programs made it, is closed to them, and so are the side files beside it.
void KeepPrivate(const std::filesystem::path& file) {
  // O_EXCL makes this succeed only when the file is new, so it has its narrow mode from the start
  // and there is no moment at which others could open it. The empty file is a valid empty database
  // to SQLite, and Prepare then fills it.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  // Another installation may have made it meanwhile; any other failure is the open's to report.
  for (const char* side : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::path path = file;
    path += side;
    struct stat st {};
    // lstat looks at a link itself, so a link is passed over, as are a missing side file and a
    // file of another user.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // Drops the group and other bits and keeps the owner's: 0644 becomes 0600, while 0600 is left
    // untouched.
    if ((st.st_mode & 077) != 0) ::chmod(path.c_str(), st.st_mode & 0700);
  }
}

}  // namespace

LocalGamesDatabase::LocalGamesDatabase(std::filesystem::path file, EOpenMode mode)
    : _file(std::move(file)), _mode(mode) {
  std::error_code ec;
  // Asked before anything below can make the file. An error while asking counts as not there.
  const bool exists = std::filesystem::exists(_file, ec);
  if (mode == EOpenMode::ReadOnly && !exists) {
    _result = EOpenResult::Missing;
    return;
  }
  if (mode == EOpenMode::ReadWrite) {
    // The player's alone: the folders made here (0700), the file (0600) and with it every side file
    // SQLite makes beside it (the journal, a write-ahead log and its index), which take its mode.
    if (const int error = PosixFileSystem().CreateDirectories(_file.parent_path())) {
      Note("cannot make the folder " + _file.parent_path().string() + ": " + std::generic_category().message(error));
      return;
    }
    // Has to come before the open, since the side files take the mode the database has when SQLite
    // makes them.
    KeepPrivate(_file);
  }
  _db = SqliteDatabase(_file, mode == EOpenMode::ReadWrite, mode == EOpenMode::ReadOnly);
  if (!_db.IsOpen()) {
    Note(_db.Error());
    _result = SqliteDatabase::IsCorrupt(_db.ErrorCode()) ? EOpenResult::Unreadable : EOpenResult::Failed;
    // The file is only set aside; no new one is opened here, so this object stays closed.
    if (_result == EOpenResult::Unreadable && mode == EOpenMode::ReadWrite) MoveAside();
    return;
  }
  // True means that the result is settled, not that the database is open: a file found damaged
  // also ends here, closed and marked Unreadable.
  if (Prepare(mode == EOpenMode::ReadWrite)) return;
  int code = _db.ErrorCode();
  if (mode == EOpenMode::ReadOnly && SqliteDatabase::NeedsRollback(code)) {
    if (!RollBack()) return;
    // With the journal played back, the file is opened read-only again and checked from the start,
    // since the first check did not get through.
    _db = SqliteDatabase(_file, false, true);
    if (_db.IsOpen() && Prepare(false)) return;
    // Replaces the code of the first try, so that the branches below judge the second one.
    code = _db.ErrorCode();
  }
  _db.Close();
  // Prepare has already set these two with a message of its own; no SQLite error lies behind them,
  // so the code has nothing to add.
  if (_result == EOpenResult::TooNew || _result == EOpenResult::Missing) return;
  if (SqliteDatabase::IsCorrupt(code)) {
    _result = EOpenResult::Unreadable;
    if (mode == EOpenMode::ReadWrite) MoveAside();
  } else {
    _result = SqliteDatabase::IsBusy(code) ? EOpenResult::Busy : EOpenResult::Failed;
  }
}

// Replaces the earlier message, so the last reason noted is the one a caller sees. MoveAside alone
// adds to it.
void LocalGamesDatabase::Note(const std::string& reason) { _error = _file.string() + ": " + reason; }

// Returns false so that callers can end with `return Fail(...)` or `x || Fail(...)`. The text
// comes from _db and not from a statement, so a caller with a failed statement passes it to
// _db.Check first.
bool LocalGamesDatabase::Fail(const char* what) {
  Note(std::string(what) + ": " + _db.Error());
  return false;
}

// Checks in a fixed order: can the file be read, is it whole, is its version known, and only then
// may tables be made. True means _result is final. After false the constructor works the result
// out from the SQLite error code, except for TooNew and Missing, which are set here.
bool LocalGamesDatabase::Prepare(bool create) {
  SqliteStatement version = _db.Prepare("PRAGMA user_version");
  // The first real read of the file. Opening alone does not touch its pages, so a lock, a foreign
  // format or a leftover journal shows up at this step.
  if (!version.Step()) {
    _db.Check(version);
    return Fail("cannot read the database");
  }
  const std::int64_t schema = version.Int(0);
  // Reads every page's structure: a damaged file is found now rather than in the middle of a game.
  SqliteStatement check = _db.Prepare("PRAGMA quick_check");
  if (!check.Step()) {
    _db.Check(check);
    return Fail("cannot check the database");
  }
  // SQLite answers with the single row "ok" for a sound file; otherwise the first row describes
  // the first problem and goes into the message.
  if (check.Text(0) != "ok") {
    Note("the database is damaged: " + check.Text(0));
    _result = EOpenResult::Unreadable;
    _db.Close();
    if (_mode == EOpenMode::ReadWrite) MoveAside();
    return true;
  }
  // Refused before anything is written, and the file is not moved aside: it is intact, only laid
  // out in a way this code does not know.
  if (schema > SCHEMA_VERSION) {
    Note("the database was written by a newer program (schema " + std::to_string(schema) + ")");
    _result = EOpenResult::TooNew;
    return false;
  }
  if (schema == SCHEMA_VERSION) {
    _result = EOpenResult::Opened;
    return true;
  }
  // A file without tables is the same to a reader as no file at all.
  if (!create) {
    Note("the database holds nothing yet");
    _result = EOpenResult::Missing;
    return false;
  }
  SqliteTransaction transaction(_db);
  if (!transaction.Begun()) return Fail("cannot start the database");
  // A second installation may have made the schema while this one waited for the lock.
  SqliteStatement again = _db.Prepare("PRAGMA user_version");
  if (again.Step() && again.Int(0) == SCHEMA_VERSION) {
    transaction.Commit();
    _result = EOpenResult::Opened;
    return true;
  }
  if (!_db.Execute(SCHEMA)) return Fail("cannot make the database");
  if (!transaction.Commit()) return Fail("cannot make the database");
  _result = EOpenResult::Created;
  return true;
}

bool LocalGamesDatabase::RollBack() {
  // A writer stopped in the middle of a change (killed, or the machine went down) and left its
  // journal: the file holds part of that change and reads rightly only once the journal is played
  // back. A read-only connection may not; the first read of a writable one does, as the game's next
  // start would, and puts back the file as it was before the change. Nothing else is written.
  _db.Close();
  // A connection of its own that lasts for this call alone. _db stays closed, and the constructor
  // opens it again after a true.
  SqliteDatabase writer(_file, false);
  SqliteStatement first = writer.Prepare("PRAGMA user_version");
  if (first.Step()) return true;
  writer.Check(first);
  std::filesystem::path journal = _file;
  journal += "-journal";
  Note("a program stopped in the middle of a change to it and its journal " + journal.string() +
       " cannot be played back from here (" + writer.Error() +
       "); start the game once, or change the file with this tool, as a user who may write to " +
       _file.parent_path().string() + ", and the file is put back as it was before that change");
  _result = SqliteDatabase::IsBusy(writer.ErrorCode()) ? EOpenResult::Busy : EOpenResult::Failed;
  return false;
}

// Renames the file within its own folder, so the move never crosses to another file system and
// happens in one step. A name already taken gets "-1", then "-2" and so on. Call Note first: a
// failure here is added to the message already in _error. _movedAside is set only when the rename
// worked.
bool LocalGamesDatabase::MoveAside() {
  std::filesystem::path target = _file;
  target += UNREADABLE_SUFFIX + UtcStamp();
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(target, ec); ++n) {
    target = _file;
    target += UNREADABLE_SUFFIX + UtcStamp() + "-" + std::to_string(n);
  }
  if (std::rename(_file.c_str(), target.c_str()) != 0) {
    _error += "; cannot move it aside: " + std::generic_category().message(errno);
    return false;
  }
  // A journal left beside the damaged file belongs to it.
  std::filesystem::path journal = _file;
  journal += "-journal";
  if (std::filesystem::exists(journal, ec)) {
    // SQLite pairs a journal with its database by name, so it takes the new name plus the same
    // ending. Left behind, it could be played back into a new database made under the old name.
    std::filesystem::path journalTarget = target;
    journalTarget += "-journal";
    std::rename(journal.c_str(), journalTarget.c_str());
  }
  _movedAside = target;
  return true;
}

// An empty answer means either that no account exists yet or that the read failed; only the
// failure sets a new message.
std::optional<LocalGamesDatabase::Account> LocalGamesDatabase::GetAccount() {
  if (!IsOpen()) return std::nullopt;
  SqliteStatement s = _db.Prepare("SELECT player_id, name FROM account WHERE id = 1");
  if (s.Step()) return Account{s.Text(0), s.Text(1)};
  if (!_db.Check(s)) Fail("cannot read the account");
  return std::nullopt;
}

// The name is used only when the file has no account yet. An existing account is returned as it
// is, whatever name was passed.
std::optional<LocalGamesDatabase::Account> LocalGamesDatabase::SignIn(const std::string& name) {
  if (!IsOpen()) return std::nullopt;
  // The lookup and the insert share one transaction, so two installations signing in together end
  // up with the same account and not with a failed second insert.
  SqliteTransaction transaction(_db);
  if (!transaction.Begun()) {
    Fail("cannot sign in");
    return std::nullopt;
  }
  if (std::optional<Account> account = GetAccount()) {
    transaction.Commit();
    return account;
  }
  // The id draws on the time and the file's name: unique enough for one machine's accounts.
  std::uint64_t id = Fnv1a(_file.string() + std::to_string(NowMs())) ^
                     static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  char text[24];
  // Always 16 hex digits, padded with zeros: 6 characters of prefix, 16 digits and the end mark
  // make 23, within the 24 of the buffer.
  std::snprintf(text, sizeof text, "local-%016llx", static_cast<unsigned long long>(id));
  Account account{text, name};
  SqliteStatement insert = _db.Prepare("INSERT INTO account(id, player_id, name, created_ms) VALUES (1, ?1, ?2, ?3)");
  insert.Bind(1, account.playerId).Bind(2, account.name).Bind(3, NowMs());
  if (!insert.Run() || !transaction.Commit()) {
    _db.Check(insert);
    Fail("cannot make the account");
    return std::nullopt;
  }
  return account;
}

// Needs the caller's transaction. The board's row and its seeded scores must arrive together: a
// row without them would look like a finished board to later calls and stay without players.
bool LocalGamesDatabase::EnsureBoard(const std::string& board) {
  SqliteStatement make =
      _db.Prepare("INSERT INTO leaderboards(board, created_ms) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
  make.Bind(1, board).Bind(2, NowMs());
  if (!make.Run()) return _db.Check(make) || Fail("cannot make the leaderboard");
  // Counts the rows of the insert just before it, so no other write may come between. It is 1 for
  // a new board and 0 when the board was already there.
  SqliteStatement changed = _db.Prepare("SELECT changes()");
  if (!changed.Step() || changed.Int(0) == 0) return true;
  // A new board: its other players, with scores that follow from its id.
  const std::uint64_t h = Fnv1a(board);
  for (int i = 0; i < SEEDED_PLAYERS; ++i) {
    const std::int64_t step = SEEDED_PLAYERS - i;
    // The hash adds 0 to 24 and the squares are 25 apart or more, so the seeded scores fall
    // strictly from one player to the next. With 20 players the first gets 10000 to 10024, the
    // second 9025 to 9049 and the last 25 to 49. The remainder by 48 keeps the shift below the 64
    // bits of h.
    const auto score = static_cast<std::int64_t>(step * step * 25 + static_cast<std::int64_t>((h >> (i % 48)) % 25));
    char id[16];
    std::snprintf(id, sizeof id, "seed-%02d", i + 1);
    SqliteStatement seed =
        _db.Prepare("INSERT INTO leaderboard_scores(board, player_id, name, score, seq) VALUES (?1, ?2, ?3, ?4, ?5)");
    seed.Bind(1, board)
        .Bind(2, std::string_view(id))
        .Bind(3, std::string_view(SEEDED_NAMES[static_cast<std::size_t>(i)]));
    // The sequence numbers start at 1, so a score reported later gets a higher one and stands
    // behind a seeded score equal to it.
    seed.Bind(4, score).Bind(5, static_cast<std::int64_t>(i + 1));
    if (!seed.Run()) return _db.Check(seed) || Fail("cannot seed the leaderboard");
  }
  return true;
}

// Also writes: the first look at a board makes and seeds it. The inner query ranks the whole board
// before the outer one filters, so the player's rank is the true one. With a page of 10 and the
// player in place 40, the result holds ranks 1 to 10 and 40, 11 entries in all.
std::optional<std::vector<LeaderboardScore>> LocalGamesDatabase::LoadScores(const std::string& board,
                                                                            const std::string& playerId, int pageSize) {
  if (!IsOpen()) return std::nullopt;
  SqliteTransaction transaction(_db);
  if (!transaction.Begun() || !EnsureBoard(board)) {
    Fail("cannot read the leaderboard");
    return std::nullopt;
  }
  // The top of the board and the player's own entry, in rank order; ties go to the earlier score.
  SqliteStatement s = _db.Prepare(
      "SELECT player_id, name, score, rank FROM ("
      "  SELECT player_id, name, score, ROW_NUMBER() OVER (ORDER BY score DESC, seq ASC) AS rank"
      "  FROM leaderboard_scores WHERE board = ?1)"
      " WHERE rank <= ?2 OR player_id = ?3 ORDER BY rank");
  s.Bind(1, board).Bind(2, static_cast<std::int64_t>(pageSize)).Bind(3, playerId);
  std::vector<LeaderboardScore> scores;
  while (s.Step()) scores.push_back({s.Text(0), s.Text(1), s.Int(2), static_cast<int>(s.Int(3))});
  // Step returns false both after the last row and on an error; the check tells the two apart, so
  // a half-read board is not handed out as complete.
  if (!_db.Check(s) || !transaction.Commit()) {
    Fail("cannot read the leaderboard");
    return std::nullopt;
  }
  return scores;
}

// Reads without seeding, unlike LoadScores: a board that nobody has opened gives an empty list and
// stays unmade.
std::optional<std::vector<LeaderboardScore>> LocalGamesDatabase::AllScores(const std::string& board) {
  if (!IsOpen()) return std::nullopt;
  SqliteStatement s = _db.Prepare(
      "SELECT player_id, name, score, ROW_NUMBER() OVER (ORDER BY score DESC, seq ASC) FROM leaderboard_scores"
      " WHERE board = ?1 ORDER BY 4");
  s.Bind(1, board);
  std::vector<LeaderboardScore> scores;
  while (s.Step()) scores.push_back({s.Text(0), s.Text(1), s.Int(2), static_cast<int>(s.Int(3))});
  if (!_db.Check(s)) {
    Fail("cannot read the leaderboard");
    return std::nullopt;
  }
  return scores;
}

std::optional<std::vector<std::string>> LocalGamesDatabase::Boards() {
  if (!IsOpen()) return std::nullopt;
  SqliteStatement s = _db.Prepare("SELECT board FROM leaderboards ORDER BY board");
  std::vector<std::string> boards;
  while (s.Step()) boards.push_back(s.Text(0));
  if (!_db.Check(s)) {
    Fail("cannot list the leaderboards");
    return std::nullopt;
  }
  return boards;
}

// Writes one row per player and board. With 500 stored, a report of 400 or 500 changes nothing,
// neither name nor place, and still counts as a success. A report of 600 replaces the score and
// takes the next sequence number, 21 on a board with 20 seeded rows and no report so far.
bool LocalGamesDatabase::ReportScore(const std::string& board, const Account& account, std::int64_t score) {
  if (!IsOpen()) return false;
  SqliteTransaction transaction(_db);
  if (!transaction.Begun() || !EnsureBoard(board)) return Fail("cannot report the score");
  // The better score stays; a better one goes behind the scores already equal to it.
  SqliteStatement s = _db.Prepare(
      "INSERT INTO leaderboard_scores(board, player_id, name, score, seq)"
      " VALUES (?1, ?2, ?3, ?4, (SELECT COALESCE(MAX(seq), 0) + 1 FROM leaderboard_scores WHERE board = ?1))"
      " ON CONFLICT(board, player_id) DO UPDATE SET score = excluded.score, name = excluded.name, seq = excluded.seq"
      " WHERE excluded.score > leaderboard_scores.score");
  s.Bind(1, board).Bind(2, account.playerId).Bind(3, account.name).Bind(4, score);
  if (!s.Run()) {
    _db.Check(s);
    return Fail("cannot report the score");
  }
  return transaction.Commit() || Fail("cannot report the score");
}

// A game nobody has written is no failure: it comes back with version 0, which CommitGame takes to
// mean that no row is expected. Nothing in the file records that a game is open, so another
// installation may open it as well.
std::optional<SavedGameMetadata> LocalGamesDatabase::OpenGame(const std::string& playerId, const std::string& name) {
  if (!IsOpen()) return std::nullopt;
  SqliteStatement s = _db.Prepare(
      "SELECT played_ms, description, modified_ms, version FROM saved_games WHERE player_id = ?1 AND name = ?2");
  s.Bind(1, playerId).Bind(2, name);
  SavedGameMetadata m;
  m.filename = name;
  if (s.Step()) m = ReadMetadata(s, name, 0);
  if (!_db.Check(s)) {
    Fail("cannot open the saved game");
    return std::nullopt;
  }
  m.isOpen = true;
  return m;
}

// Reads the stored row, decides and writes within one transaction, so no other write can slip in
// between the comparison and the change. Opened at version 3 and now at 4 means a conflict. Under
// UseLongestPlaytime a stored 50 minutes beats a new 40 and stays; against a new 50 the write goes
// ahead as version 5. UseMostRecentlySaved lets the new write through.
LocalGamesDatabase::CommitResult LocalGamesDatabase::CommitGame(
    const std::string& playerId, const SavedGameMetadata& opened, const SavedGameMetadataUpdate& update,
    const std::vector<std::uint8_t>& data, EConflictResolutionStrategy strategy, std::int64_t nowMs) {
  CommitResult result;
  if (!IsOpen()) return result;
  SqliteTransaction transaction(_db);
  if (!transaction.Begun()) {
    Fail("cannot write the saved game");
    return result;
  }
  SqliteStatement current = _db.Prepare(
      "SELECT played_ms, description, modified_ms, version, cover_png FROM saved_games"
      " WHERE player_id = ?1 AND name = ?2");
  current.Bind(1, playerId).Bind(2, opened.filename);
  std::optional<SavedGameMetadata> stored;
  std::optional<std::vector<std::uint8_t>> storedCover;
  if (current.Step()) {
    stored = ReadMetadata(current, opened.filename, 0);
    if (!current.IsNull(4)) storedCover = current.Blob(4);
  }
  if (!_db.Check(current)) {
    Fail("cannot write the saved game");
    return result;
  }
  // 0 stands for no row, as in OpenGame. If the game was deleted after an open at version 3, the
  // versions differ but there is nothing to weigh, and the data is written as version 1.
  const std::int64_t storedVersion = stored ? stored->version : 0;
  SavedGameMetadata next;
  next.filename = opened.filename;
  // An update without a played time takes over the stored one. In a conflict the two are then
  // equal, and the new write wins the tie.
  next.totalTimePlayed = update.playedTime.value_or(stored ? stored->totalTimePlayed : std::chrono::milliseconds(0));
  next.description = update.description.value_or(stored ? stored->description : std::string());
  next.lastModifiedUnixMs = nowMs;
  next.isOpen = false;
  // Another installation wrote since this one opened the game: two versions meet, and the strategy
  // chosen at the open picks one.
  const bool conflict = storedVersion != opened.version;
  if (conflict && stored && strategy == EConflictResolutionStrategy::UseLongestPlaytime &&
      stored->totalTimePlayed > next.totalTimePlayed) {
    // Losing to the stored version is not an error: the commit succeeds, and `kept` tells the
    // caller which metadata stands now.
    result.ok = transaction.Commit();
    result.kept = *stored;
    if (!result.ok) Fail("cannot write the saved game");
    return result;
  }
  // A version no write can follow (only a planted or damaged file holds it): refused, not wrapped
  // round to a version that would read as older than every other.
  if (storedVersion == LAST_VERSION) {
    Note("cannot write the saved game \"" + opened.filename + "\": it is at the last version a file can hold (" +
         std::to_string(LAST_VERSION) + "); nothing was written");
    return result;
  }
  // Counts up from the stored version and not from the opened one, so after a conflict too the
  // number is one that no open has seen yet.
  next.version = storedVersion + 1;
  // The new image if there is one, otherwise the stored one, otherwise NULL. It is carried over
  // here because the statement below overwrites every column of an existing row.
  std::optional<std::vector<std::uint8_t>> cover = update.coverImagePng ? update.coverImagePng : storedCover;
  SqliteStatement write = _db.Prepare(
      "INSERT INTO saved_games(player_id, name, data, played_ms, description, cover_png, modified_ms, version)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
      " ON CONFLICT(player_id, name) DO UPDATE SET data = excluded.data, played_ms = excluded.played_ms,"
      " description = excluded.description, cover_png = excluded.cover_png, modified_ms = excluded.modified_ms,"
      " version = excluded.version");
  write.Bind(1, playerId).Bind(2, next.filename).Bind(3, std::span<const std::uint8_t>(data));
  write.Bind(4, static_cast<std::int64_t>(next.totalTimePlayed.count())).Bind(5, next.description);
  if (cover)
    write.Bind(6, std::span<const std::uint8_t>(*cover));
  else
    write.BindNull(6);
  write.Bind(7, nowMs).Bind(8, next.version);
  if (!write.Run()) {
    _db.Check(write);
    Fail("cannot write the saved game");
    return result;
  }
  if (!transaction.Commit()) {
    Fail("cannot write the saved game");
    return result;
  }
  // Reported only after the commit went through, so a caller told of success can rely on the row
  // being in the file.
  result.ok = true;
  result.replaced = true;
  result.kept = next;
  return result;
}

// A game with no row gives empty data, as the interface promises for one never written; nullopt is
// kept for a closed database or a failed read.
std::optional<std::vector<std::uint8_t>> LocalGamesDatabase::ReadGame(const std::string& playerId,
                                                                      const std::string& name) {
  if (!IsOpen()) return std::nullopt;
  SqliteStatement s = _db.Prepare("SELECT data FROM saved_games WHERE player_id = ?1 AND name = ?2");
  s.Bind(1, playerId).Bind(2, name);
  std::vector<std::uint8_t> data;
  if (s.Step()) data = s.Blob(0);
  if (!_db.Check(s)) {
    Fail("cannot read the saved game");
    return std::nullopt;
  }
  return data;
}

// An unknown game gives an empty image and not a failure. ListGames tells which games have a
// cover.
std::optional<std::vector<std::uint8_t>> LocalGamesDatabase::ReadCover(const std::string& playerId,
                                                                       const std::string& name) {
  if (!IsOpen()) return std::nullopt;
  SqliteStatement s = _db.Prepare("SELECT cover_png FROM saved_games WHERE player_id = ?1 AND name = ?2");
  s.Bind(1, playerId).Bind(2, name);
  std::vector<std::uint8_t> cover;
  if (s.Step()) cover = s.Blob(0);
  if (!_db.Check(s)) {
    Fail("cannot read the cover image");
    return std::nullopt;
  }
  return cover;
}

// Lists the games of every player in the file. The size and the cover flag are worked out in the
// query, so no saved data or image is loaded for the list.
std::optional<std::vector<LocalGamesDatabase::SavedGame>> LocalGamesDatabase::ListGames() {
  if (!IsOpen()) return std::nullopt;
  SqliteStatement s = _db.Prepare(
      "SELECT name, played_ms, description, modified_ms, version, player_id, length(data), cover_png IS NOT NULL"
      " FROM saved_games ORDER BY name, player_id");
  std::vector<SavedGame> games;
  while (s.Step()) {
    SavedGame g;
    g.metadata = ReadMetadata(s, s.Text(0), 1);
    g.playerId = s.Text(5);
    g.size = s.Int(6);
    g.hasCover = s.Int(7) != 0;
    games.push_back(std::move(g));
  }
  if (!_db.Check(s)) {
    Fail("cannot list the saved games");
    return std::nullopt;
  }
  return games;
}

// Takes no player id, so it removes the game of that name for every player in the file. The answer
// is the number of rows removed; 0 means there was no such game.
std::optional<int> LocalGamesDatabase::DeleteGame(const std::string& name) {
  if (!IsOpen()) return std::nullopt;
  SqliteTransaction transaction(_db);
  SqliteStatement s = _db.Prepare("DELETE FROM saved_games WHERE name = ?1");
  s.Bind(1, name);
  // Begun is tested first, so the delete does not run when the transaction could not start.
  if (!transaction.Begun() || !s.Run()) {
    _db.Check(s);
    Fail("cannot delete the saved game");
    return std::nullopt;
  }
  SqliteStatement changed = _db.Prepare("SELECT changes()");
  const int removed = changed.Step() ? static_cast<int>(changed.Int(0)) : 0;
  if (!transaction.Commit()) {
    Fail("cannot delete the saved game");
    return std::nullopt;
  }
  return removed;
}

// Online is the default: no row, or a value other than "1", gives false. A failed read gives
// nullopt, so that a caller can tell it from a stored answer.
std::optional<bool> LocalGamesDatabase::IsOffline() {
  if (!IsOpen()) return std::nullopt;
  SqliteStatement s = _db.Prepare("SELECT value FROM settings WHERE key = 'offline'");
  bool offline = s.Step() && s.Text(0) == "1";
  if (!_db.Check(s)) {
    Fail("cannot read the settings");
    return std::nullopt;
  }
  return offline;
}

// Keeps one row for the setting, inserted the first time and overwritten afterwards, in the "1"
// and "0" that IsOffline compares with.
bool LocalGamesDatabase::SetOffline(bool offline) {
  if (!IsOpen()) return false;
  SqliteTransaction transaction(_db);
  SqliteStatement s = _db.Prepare(
      "INSERT INTO settings(key, value) VALUES ('offline', ?1) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  s.Bind(1, std::string_view(offline ? "1" : "0"));
  if (!transaction.Begun() || !s.Run()) {
    _db.Check(s);
    return Fail("cannot change the settings");
  }
  return transaction.Commit() || Fail("cannot change the settings");
}

}  // namespace engine
