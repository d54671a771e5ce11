/*
 * Wraps SQLite's C calls so that handles close themselves and failures stay behind as result
 * codes. A statement comes from Prepare, takes its values through Bind, then moves through Step or
 * Run. A failed prepare or bind is carried along silently and surfaces at the first Step, so a
 * chain of calls needs one check at its end. Passing the statement to Check copies its failure
 * into the database, where Note keeps the code with its text.
 */
#include "engine/gamesservices/Sqlite.h"

#include <sqlite3.h>

namespace engine {

void SqliteStatement::Finalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  // The first bind error sticks and later binds are skipped, so Step reports the original cause.
  if (_stmt && !_bindError) _bindError = sqlite3_bind_int64(_stmt.get(), index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go before the
  // statement runs.
  if (_stmt && !_bindError)
    _bindError = sqlite3_bind_text64(_stmt.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::span<const std::uint8_t> blob) {
  // An empty blob is still a blob, not NULL.
  static const std::uint8_t EMPTY = 0;
  if (_stmt && !_bindError)
    _bindError =
        sqlite3_bind_blob64(_stmt.get(), index, blob.empty() ? &EMPTY : blob.data(), blob.size(), SQLITE_TRANSIENT);
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  if (_stmt && !_bindError) _bindError = sqlite3_bind_null(_stmt.get(), index);
  return *this;
}

bool SqliteStatement::Step() {
  if (!_stmt) {
    _result = SQLITE_MISUSE;
    return false;
  }
  if (_bindError) {
    _result = _bindError;
    return false;
  }
  _result = sqlite3_step(_stmt.get());
  return _result == SQLITE_ROW;
}

bool SqliteStatement::Failed() const { return _result != SQLITE_ROW && _result != SQLITE_DONE; }

bool SqliteStatement::Run() {
  while (Step()) {
  }
  return _result == SQLITE_DONE;
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(_stmt.get(), column); }

std::string SqliteStatement::Text(int column) const {
  // The text is fetched before its size because fetching may convert the value, and the size must
  // describe the converted form. NULL reads as an empty string.
  const unsigned char* text = sqlite3_column_text(_stmt.get(), column);
  int size = sqlite3_column_bytes(_stmt.get(), column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::vector<std::uint8_t> SqliteStatement::Blob(int column) const {
  const void* blob = sqlite3_column_blob(_stmt.get(), column);
  int size = sqlite3_column_bytes(_stmt.get(), column);
  if (!blob || size <= 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(_stmt.get(), column) == SQLITE_NULL; }

// With the v2 close, a connection that still has statements lingers until the last is finalized,
// so either may be destroyed first.
void SqliteDatabase::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, bool create, bool readOnly) {
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  flags |= SQLITE_OPEN_NOFOLLOW;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  _db.reset(db);  // a failed open still hands back a handle to close
  if (rc != SQLITE_OK) {
    // Noted before the reset, since the message is read from the handle.
    Note(rc);
    _db.reset();
    return;
  }
  // Extended codes are what let NeedsRollback tell its case from other read-only errors.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
}

bool SqliteDatabase::IsCorrupt(int code) {
  // The low byte holds the primary code: SQLITE_CORRUPT_VTAB, 267, masks to 11, SQLITE_CORRUPT.
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool SqliteDatabase::IsBusy(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SqliteDatabase::NeedsRollback(int code) { return code == SQLITE_READONLY_ROLLBACK; }

void SqliteDatabase::Note(int code) {
  _errorCode = code;
  const char* message = _db ? sqlite3_errmsg(_db.get()) : nullptr;
  _error = message && code != SQLITE_OK ? message : sqlite3_errstr(code);
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) {
  if (!_db) return SqliteStatement();
  sqlite3_stmt* stmt = nullptr;
  // The length is passed, so the view needs no terminating zero. Only the first statement in the
  // text is compiled.
  int rc = sqlite3_prepare_v2(_db.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    Note(rc);
    sqlite3_finalize(stmt);
    return SqliteStatement();
  }
  return SqliteStatement(stmt);
}

bool SqliteDatabase::Execute(const char* sql) {
  if (!_db) return false;
  int rc = sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Note(rc);
    return false;
  }
  return true;
}

bool SqliteDatabase::Check(const SqliteStatement& statement) {
  if (!statement) {
    // Prepare has normally noted the reason already; misuse is filled in only when no error is
    // kept.
    if (!_errorCode) Note(SQLITE_MISUSE);
    return false;
  }
  if (!statement.Failed()) return true;
  Note(statement.Result());
  return false;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : _db(db) { _begun = _db.Execute("BEGIN IMMEDIATE"); }

SqliteTransaction::~SqliteTransaction() {
  if (_begun && !_done) _db.Execute("ROLLBACK");
}

bool SqliteTransaction::Commit() {
  if (!_begun || _done) return false;
  // A failed COMMIT leaves _done false, so the destructor still rolls back.
  _done = _db.Execute("COMMIT");
  return _done;
}

}  // namespace engine
