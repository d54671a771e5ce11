// Changes a games-services file the way another program would, for the scripted tests of the real
// binaries (a machine need not have a SQLite shell):
//   hn-games-sql FILE SQL          runs SQL as one transaction and commits it (making the file)
//   hn-games-sql --crash FILE SQL  runs SQL in a transaction with a small cache (so the change
//                                  reaches the file), prints "written" and waits to be killed
// Exit status: 0 done, 1 the SQL failed, 2 a wrong command line.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/gamesservices/Sqlite.h"

int main(int argc, char** argv) {
  const bool crash = argc == 4 && std::string(argv[1]) == "--crash";
  if (argc != 3 && !crash) {
    std::fprintf(stderr, "usage: hn-games-sql [--crash] FILE SQL\n");
    return 2;
  }
  const char* file = argv[crash ? 2 : 1];
  const std::string sql = argv[crash ? 3 : 2];
  engine::SqliteDatabase db(file, true);
  const bool ran = db.IsOpen() && (!crash || db.Execute("PRAGMA cache_size = 2")) && db.Execute("BEGIN IMMEDIATE") &&
                   db.Execute(sql.c_str()) && (crash || db.Execute("COMMIT"));
  if (!ran) {
    std::fprintf(stderr, "hn-games-sql: %s: %s\n", file, db.Error().c_str());
    return 1;
  }
  if (crash) {
    std::printf("written\n");
    std::fflush(stdout);
    for (;;) ::pause();
  }
  return 0;
}
