#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A thin owner of a SQLite connection and its statements. Every statement is prepared and takes its
// values as bound parameters; nothing is ever pasted into SQL text. Errors are reported as the
// library's result code with its message; nothing throws.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(SqliteStatement&&) noexcept = default;
  SqliteStatement& operator=(SqliteStatement&&) noexcept = default;

  explicit operator bool() const { return _stmt != nullptr; }

  // Parameters are numbered from 1, as in the SQL text's "?1".
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, std::span<const std::uint8_t> blob);
  SqliteStatement& BindNull(int index);

  // Runs to the next row: true with a row, false when done or failed (see Error()).
  bool Step();
  // The result of the last step: SQLITE_ROW, SQLITE_DONE or an error code.
  int Result() const { return _result; }
  bool Failed() const;
  // Runs a statement that returns no rows; false on failure.
  bool Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<std::uint8_t> Blob(int column) const;
  bool IsNull(int column) const;

 private:
  friend class SqliteDatabase;
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  explicit SqliteStatement(sqlite3_stmt* stmt) : _stmt(stmt) {}
  std::unique_ptr<sqlite3_stmt, Finalize> _stmt;
  int _result = 0;
  int _bindError = 0;
};

class SqliteDatabase {
 public:
  // How long a statement waits for another connection's lock before it fails as busy.
  static constexpr int BUSY_TIMEOUT_MS = 500;

  SqliteDatabase() = default;
  // Opens (or, with `create`, creates) the file; check IsOpen() and Error() afterwards.
  SqliteDatabase(const std::filesystem::path& file, bool create, bool readOnly = false);
  SqliteDatabase(SqliteDatabase&&) noexcept = default;
  SqliteDatabase& operator=(SqliteDatabase&&) noexcept = default;

  bool IsOpen() const { return _db != nullptr; }
  // The last error's code (0: none) and text.
  int ErrorCode() const { return _errorCode; }
  const std::string& Error() const { return _error; }
  // The code means the file is not a database or is damaged.
  static bool IsCorrupt(int code);
  // The code means another connection holds the file.
  static bool IsBusy(int code);
  // The code means a read-only connection found the journal of a writer that stopped mid-change
  // (a hot journal), which only a writable connection can play back.
  static bool NeedsRollback(int code);

  // A prepared statement; an empty one (with the error kept) when the SQL cannot be prepared.
  SqliteStatement Prepare(std::string_view sql);
  // Runs SQL text without parameters (schema, pragmas, transaction control).
  bool Execute(const char* sql);
  // Keeps the error of a statement that failed.
  bool Check(const SqliteStatement& statement);

  void Close() { _db.reset(); }

 private:
  struct CloseDb {
    void operator()(sqlite3* db) const;
  };
  void Note(int code);

  std::unique_ptr<sqlite3, CloseDb> _db;
  int _errorCode = 0;
  std::string _error;
};

// A write transaction: BEGIN IMMEDIATE at once (so a busy file fails here, before any work), rolled
// back when it goes without Commit().
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  bool Begun() const { return _begun; }
  bool Commit();

 private:
  SqliteDatabase& _db;
  bool _begun = false;
  bool _done = false;
};

}  // namespace engine
