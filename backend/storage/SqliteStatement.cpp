#include "backend/storage/SqliteStatement.h"

#include <fmt/format.h>

namespace backend {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : _db(db) {
  Check(sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr), "prepare");
}

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* cached, bool* inUse)
    : _db(db), _stmt(cached), _inUse(inUse) {
  *_inUse = true;
}

SqliteStatement::~SqliteStatement() {
  if (!_inUse) {
    sqlite3_finalize(_stmt);
    return;
  }
  sqlite3_reset(_stmt);
  sqlite3_clear_bindings(_stmt);
  *_inUse = false;
}

void SqliteStatement::Check(int rc, const char* what) const {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  throw SqliteError(fmt::format("sqlite {} failed: {}", what, sqlite3_errmsg(_db)), rc);
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& text) {
  Check(sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
        "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  Check(sqlite3_bind_int64(_stmt, index, value), "bind");
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const void* data, size_t size) {
  Check(sqlite3_bind_blob(_stmt, index, data, static_cast<int>(size), SQLITE_TRANSIENT), "bind");
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  Check(sqlite3_bind_null(_stmt, index), "bind");
  return *this;
}

bool SqliteStatement::Step() {
  int rc = sqlite3_step(_stmt);
  Check(rc, "step");
  return rc == SQLITE_ROW;
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(_stmt, column)));
}

int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(_stmt, column);
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

}  // namespace backend
