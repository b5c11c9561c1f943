#pragma once
// SqliteConnection: one open SQLite database handle, closed on destruction; a connection is used by one
// thread at a time. Transaction is the RAII guard that rolls back unless committed.

#include "backend/storage/SqliteStatement.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace backend {

class SqliteConnection {
 public:
  // Throws SqliteError when the file cannot be opened.
  SqliteConnection(const std::string& path, bool create);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  void Exec(const char* sql);
  // Statements are prepared once per connection and reused; a statement already lent out is prepared afresh.
  SqliteStatement Prepare(const char* sql);
  int64_t Changes() const { return sqlite3_changes64(_db); }
  sqlite3* Handle() const { return _db; }

 private:
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };

  sqlite3* _db = nullptr;
  std::unordered_map<std::string, Cached> _cache;  // node-based: `inUse` stays put as the map grows
};

class Transaction {
 public:
  explicit Transaction(SqliteConnection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  SqliteConnection& _connection;
  bool _done = false;
};

}  // namespace backend
