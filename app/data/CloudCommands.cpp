/*
 * Lists, shows and deletes the saved games in the local games-services database, prints its
 * leaderboards and switches its network state. Each command parses its options, opens the database
 * through one shared check and prints its result only when all reads have succeeded. Queries open
 * the file read-only. The commands that change it look at an existing file read-only first and
 * open it for writing only after that look has passed. Helpers hand their exit code back through a
 * reference, and the command returns it as it is.
 */
#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/data/DataTool.h"
#include "engine/gamesservices/LocalGamesDatabase.h"
#include "engine/gamesservices/LocalGamesServices.h"
#include "engine/platform/OutputFile.h"
#include "engine/prefs/DataFolder.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserDataManager.h"

namespace tool {

namespace {

using engine::LocalGamesDatabase;
using json = nlohmann::ordered_json;

// Text from the database may not be valid UTF-8. With the replace handler such bytes become the
// replacement character, where the library's default would throw. The ordered json type keeps the
// keys in the order they were added.
std::string Dump(const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace); }

// Whole seconds in UTC; the milliseconds are cut off. For example 1500 becomes second 1, printed
// as 1970-01-01T00:00:01Z.
std::string UtcText(std::int64_t unixMs) {
  std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The command's own options, "--db FILE" among them, taken out of `args`.
struct Options {
  // Starts as the file in the game's own data folder; "--db" replaces it.
  std::filesystem::path db;
  std::optional<std::string> cover;
  // The positional arguments, and any option the command does not know. The command's check of
  // their count or value decides whether they are accepted.
  std::vector<std::string> rest;
};

// Answers nothing only after setting the code to the usage error, so a caller can return the code
// at once. On success the code is left alone. "--cover" is an option only where takesCover is
// true; elsewhere it stays among the rest, so "cloud list --cover x" leaves two words there and is
// refused.
std::optional<Options> Parse(DataTool& tool, const std::vector<std::string>& args, bool takesCover, int& code) {
  Options o;
  o.db = engine::DataFolder::Path() / engine::LocalGamesServices::DATABASE_FILE;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--db" || (takesCover && args[i] == "--cover")) {
      // An empty value counts as missing, so an unset shell variable in quotes cannot turn into an
      // empty path.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        code = tool.Usage(args[i] + " needs a file");
        return std::nullopt;
      }
      if (args[i] == "--db")
        o.db = args[++i];
      else
        o.cover = args[++i];
    } else {
      o.rest.push_back(args[i]);
    }
  }
  return o;
}

// The database opened for the command; reports why not and answers false when it cannot be used.
bool Open(DataTool& tool, LocalGamesDatabase& db, bool mayBeMissing, int& code) {
  using R = LocalGamesDatabase::EOpenResult;
  // True leaves the code untouched. False always comes with a code that the caller must look at,
  // because it can be EXIT_OK.
  switch (db.OpenResult()) {
    case R::Opened:
    case R::Created:
      return true;
    case R::Missing:
      // For a query, no database simply means no data. False with EXIT_OK tells the caller to
      // print its own empty answer and end well.
      if (mayBeMissing) {
        code = EXIT_OK;
        return false;
      }
      code = tool.Fail("no games-services database at " + db.File().string() +
                       " (the game makes it at the first sign-in)");
      return false;
    case R::Busy:
      code = tool.Fail("the games-services database " + db.File().string() +
                       " is held by another program; nothing changed. Try again.");
      return false;
    default:
      // Names the place of the old file only when opening it has moved it aside.
      code = tool.Fail("cannot use the games-services database " + db.Error() +
                       (db.MovedAside().empty() ? "" : "; kept as " + db.MovedAside().string()));
      return false;
  }
}

json GameJson(const LocalGamesDatabase::SavedGame& g) {
  json j;
  j["name"] = g.metadata.filename;
  j["player"] = g.playerId;
  // Dividing by a floating-point number keeps the fraction: a count of 90500 gives 90.5.
  j["playedSeconds"] = g.metadata.totalTimePlayed.count() / 1000.0;
  j["description"] = g.metadata.description;
  j["modified"] = UtcText(g.metadata.lastModifiedUnixMs);
  j["version"] = g.metadata.version;
  j["bytes"] = g.size;
  j["cover"] = g.hasCover;
  return j;
}

int List(DataTool& tool, const std::vector<std::string>& args) {
  int code = EXIT_OK;
  auto o = Parse(tool, args, false, code);
  if (!o) return code;
  if (!o->rest.empty()) return tool.Usage("cloud list takes [--db FILE]");
  LocalGamesDatabase db(o->db, LocalGamesDatabase::EOpenMode::ReadOnly);
  json out = json::array();
  if (!Open(tool, db, true, code)) {
    // A missing database prints an empty array, so a script reading the output gets valid JSON in
    // this case too.
    if (code == EXIT_OK) tool.Out() << Dump(out) << "\n";
    return code;
  }
  auto games = db.ListGames();
  if (!games) return tool.Fail(db.Error());
  for (const auto& g : *games) out.push_back(GameJson(g));
  tool.Out() << Dump(out) << "\n";
  return EXIT_OK;
}

// A name is unique only together with its player, so the answer is an array with one entry for
// each player who has a game of that name. Any failure on the way returns before the array is
// printed, and standard output stays empty.
int Show(DataTool& tool, const std::vector<std::string>& args) {
  int code = EXIT_OK;
  auto o = Parse(tool, args, true, code);
  if (!o) return code;
  if (o->rest.size() != 1) return tool.Usage("cloud show takes NAME [--cover FILE] [--db FILE]");
  const std::string& name = o->rest[0];
  LocalGamesDatabase db(o->db, LocalGamesDatabase::EOpenMode::ReadOnly);
  if (!Open(tool, db, false, code)) return code;
  auto games = db.ListGames();
  if (!games) return tool.Fail(db.Error());
  int shown = 0;
  json out = json::array();
  for (const auto& g : *games) {
    if (g.metadata.filename != name) continue;
    json j = GameJson(g);
    auto data = db.ReadGame(g.playerId, name);
    if (!data) return tool.Fail(db.Error());
    // What the game would read of it: the payload's play time, 0 when it cannot be read.
    framework::RegisterFrameworkTypes();
    // Takes the payload as stored, still encrypted. The framework's types are registered before
    // the parser runs.
    j["payloadPlayTime"] = framework::UserDataManager::ParsePlayTimeEncrypted(*data);
    out.push_back(j);
    // There is one cover file, so only the first match writes it; covers of later matches are not
    // looked at.
    if (o->cover && shown == 0) {
      auto cover = db.ReadCover(g.playerId, name);
      if (!cover) return tool.Fail(db.Error());
      // A cover that was asked for but does not exist fails the whole command, so success means
      // that the file was written.
      if (cover->empty()) return tool.Fail("the saved game \"" + name + "\" has no cover image; nothing was written");
      engine::OutputFile::Result written = engine::OutputFile::Write(
          *o->cover, std::string_view(reinterpret_cast<const char*>(cover->data()), cover->size()),
          engine::EOutputKind::PrivateFile);
      if (!written) return tool.Fail("cannot write " + *o->cover + " (" + written.Describe() + ")");
    }
    ++shown;
  }
  // Reached with zero when no entry matched; an existing name has raised the count at least once.
  if (shown == 0) return tool.Fail("no saved game named \"" + name + "\"");
  tool.Out() << Dump(out) << "\n";
  return EXIT_OK;
}

// Deletes by name alone, without asking for the player, so several games can go at once; the count
// is reported.
int Delete(DataTool& tool, const std::vector<std::string>& args) {
  int code = EXIT_OK;
  auto o = Parse(tool, args, false, code);
  if (!o) return code;
  if (o->rest.size() != 1) return tool.Usage("cloud delete takes NAME [--db FILE]");
  // Looked at first without the right to move or make anything: a damaged file is only reported.
  {
    // The inner block closes this read-only look before the same file is opened for writing.
    LocalGamesDatabase look(o->db, LocalGamesDatabase::EOpenMode::ReadOnly);
    if (!Open(tool, look, false, code)) return code;
  }
  LocalGamesDatabase db(o->db, LocalGamesDatabase::EOpenMode::ReadWrite);
  if (!Open(tool, db, false, code)) return code;
  // No value means the database failed, while zero means that it worked and nothing had that name.
  // Both fail the command, with different messages.
  std::optional<int> removed = db.DeleteGame(o->rest[0]);
  if (!removed) return tool.Fail(db.Error() + "; nothing changed");
  if (*removed == 0) return tool.Fail("no saved game named \"" + o->rest[0] + "\"; nothing changed");
  tool.Out() << "deleted " << *removed << " saved game" << (*removed == 1 ? "" : "s") << " named \"" << o->rest[0]
             << "\"\n";
  return EXIT_OK;
}

// Without BOARD all boards are printed, with it only the one whose name is equal. A missing
// database answers with an empty array even when a board was named.
int Leaderboard(DataTool& tool, const std::vector<std::string>& args) {
  int code = EXIT_OK;
  auto o = Parse(tool, args, false, code);
  if (!o) return code;
  if (o->rest.size() > 1) return tool.Usage("leaderboard takes [BOARD] [--db FILE]");
  LocalGamesDatabase db(o->db, LocalGamesDatabase::EOpenMode::ReadOnly);
  json out = json::array();
  if (!Open(tool, db, true, code)) {
    if (code == EXIT_OK) tool.Out() << Dump(out) << "\n";
    return code;
  }
  auto boards = db.Boards();
  if (!boards) return tool.Fail(db.Error());
  // May be empty. The scores are then printed all the same, with no entry marked.
  auto account = db.GetAccount();
  // Tells a board without scores, which is printed with an empty list, from a name that matches no
  // board, which is an error.
  bool found = false;
  for (const std::string& board : *boards) {
    if (!o->rest.empty() && o->rest[0] != board) continue;
    found = true;
    auto scores = db.AllScores(board);
    if (!scores) return tool.Fail(db.Error());
    json b;
    b["board"] = board;
    b["scores"] = json::array();
    for (const auto& s : *scores) {
      json e;
      e["rank"] = s.rank;
      e["name"] = s.userName;
      e["score"] = s.value;
      // The key is present only on the account's own scores; other entries leave it out instead of
      // saying false.
      if (account && s.userId == account->playerId) e["you"] = true;
      b["scores"].push_back(e);
    }
    out.push_back(b);
  }
  if (!o->rest.empty() && !found) return tool.Fail("no leaderboard \"" + o->rest[0] + "\"");
  tool.Out() << Dump(out) << "\n";
  return EXIT_OK;
}

// Without a word it prints the state and changes nothing; with "on" or "off" it stores the state
// and prints nothing.
int Network(DataTool& tool, const std::vector<std::string>& args) {
  int code = EXIT_OK;
  auto o = Parse(tool, args, false, code);
  if (!o) return code;
  if (o->rest.size() > 1 || (o->rest.size() == 1 && o->rest[0] != "on" && o->rest[0] != "off"))
    return tool.Usage("network takes [on|off] [--db FILE]");
  if (o->rest.empty()) {
    LocalGamesDatabase db(o->db, LocalGamesDatabase::EOpenMode::ReadOnly);
    if (!Open(tool, db, true, code)) {
      // With no database there is no stored offline flag, and the network counts as on.
      if (code == EXIT_OK) tool.Out() << "on\n";
      return code;
    }
    std::optional<bool> offline = db.IsOffline();
    if (!offline) return tool.Fail(db.Error());
    // The database stores the opposite sense: offline true is printed as "off".
    tool.Out() << (*offline ? "off" : "on") << "\n";
    return EXIT_OK;
  }
  // With no file there is nothing to look at. The opening for writing further down may then create
  // one, which Open accepts as success.
  if (std::filesystem::exists(o->db)) {
    // A damaged file is only reported, never moved by the tool.
    LocalGamesDatabase look(o->db, LocalGamesDatabase::EOpenMode::ReadOnly);
    // Missing is let through here, as the file may vanish between the two checks. Any other bad
    // result ends the command before the file is opened for writing.
    if (look.OpenResult() != LocalGamesDatabase::EOpenResult::Missing && !Open(tool, look, false, code)) return code;
  }
  LocalGamesDatabase db(o->db, LocalGamesDatabase::EOpenMode::ReadWrite);
  if (!Open(tool, db, false, code)) return code;
  // "off" stores offline as true, "on" as false; other words were refused above.
  if (!db.SetOffline(o->rest[0] == "off")) return tool.Fail(db.Error() + "; nothing changed");
  return EXIT_OK;
}

}  // namespace

// Commands are found by these words, and the argument text is what the help shows. It has to be
// kept in step with what each function parses and with its usage message.
void AddCloudCommands(DataTool& tool) {
  tool.Add({{"cloud", "list"}, "[--db FILE]", "list the saved games of the local games services", List});
  tool.Add({{"cloud", "show"},
            "NAME [--cover FILE] [--db FILE]",
            "show a saved game (and write its cover PNG to FILE)",
            Show});
  tool.Add({{"cloud", "delete"}, "NAME [--db FILE]", "delete a saved game", Delete});
  tool.Add({{"leaderboard"}, "[BOARD] [--db FILE]", "list the leaderboards of the local games services", Leaderboard});
  tool.Add({{"network"},
            "[on|off] [--db FILE]",
            "show or switch the network of the local games services (off: the game plays offline)",
            Network});
}

}  // namespace tool
