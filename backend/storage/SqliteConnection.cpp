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
  for (auto& [sql, cached] : _cache) sqlite3_finalize(cached.stmt);
  sqlite3_close(_db);
}

SqliteStatement SqliteConnection::Prepare(const char* sql) {
  auto it = _cache.find(sql);
  if (it == _cache.end()) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) throw SqliteError(fmt::format("sqlite prepare failed: {}", sqlite3_errmsg(_db)), rc);
    it = _cache.emplace(sql, Cached{stmt, false}).first;
  }
  if (it->second.inUse) return SqliteStatement(_db, sql);
  return SqliteStatement(_db, it->second.stmt, &it->second.inUse);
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
  _connection.Exec("SAVEPOINT step");
}

Transaction::~Transaction() {
  if (_done) return;
  try {
    _connection.Exec("ROLLBACK TO step");
    _connection.Exec("RELEASE step");
  } catch (const SqliteError&) {
    // The transaction is already gone (SQLite rolls back by itself on some errors); the writer notices.
  }
}

void Transaction::Commit() {
  _connection.Exec("RELEASE step");
  _done = true;
}

}  // namespace backend
