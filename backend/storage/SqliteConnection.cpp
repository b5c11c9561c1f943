#include "backend/storage/SqliteConnection.h"

#include <fmt/format.h>

namespace backend {

SqliteConnection::SqliteConnection(const std::string& path, bool create) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
    sqlite3_close(_db);
    _db = nullptr;
    throw SqliteError(fmt::format("cannot open database {}: {}", path, message), rc);
  }
  sqlite3_extended_result_codes(_db, 1);
  sqlite3_busy_timeout(_db, 5000);
}

SqliteConnection::~SqliteConnection() {
  sqlite3_close(_db);
}

void SqliteConnection::Exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  std::string text = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  throw SqliteError(fmt::format("sqlite exec failed: {}", text), rc);
}

Transaction::Transaction(SqliteConnection& connection) : _connection(connection) {
  _connection.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (_done) return;
  try {
    _connection.Exec("ROLLBACK");
  } catch (const SqliteError&) {
    // The transaction is already gone (SQLite rolls back on some errors by itself).
  }
}

void Transaction::Commit() {
  _connection.Exec("COMMIT");
  _done = true;
}

}  // namespace backend
