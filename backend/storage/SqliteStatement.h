#pragma once
// SqliteStatement: one prepared statement with bound parameters; finalised on destruction. Failures throw
// SqliteError, which the storage turns into an internal error at its edge.

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace backend {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(const std::string& what, int code) : std::runtime_error(what), _code(code) {}
  int Code() const { return _code; }

 private:
  int _code;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  // A statement lent from a connection's cache: reset and handed back (via `inUse`) instead of finalised.
  SqliteStatement(sqlite3* db, sqlite3_stmt* cached, bool* inUse);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters are 1-based, as in SQLite.
  SqliteStatement& Bind(int index, const std::string& text);
  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& BindBlob(int index, const void* data, size_t size);
  SqliteStatement& BindNull(int index);

  // True while a row is available.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  std::string Text(int column) const;
  int64_t Int(int column) const;
  bool IsNull(int column) const;

 private:
  void Check(int rc, const char* what) const;

  sqlite3* _db;
  sqlite3_stmt* _stmt = nullptr;
  bool* _inUse = nullptr;
};

}  // namespace backend
