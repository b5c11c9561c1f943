// Opening the database: created once with its schema in WAL mode, reopened as is, and refused when a newer
// program has migrated it past what this one knows.

#include "backend/storage/SqliteStorage.h"
#include "tests/backend/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace backend::test {
namespace {

// Reads the first column of the first row as text over a connection separate from the store. A
// statement that yields no row gives an empty string but is still carried out, which is how the
// version is changed below.
std::string Scalar(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  std::string value;
  if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

TEST(BackendSqliteStorageTest, CreatesOnceThenReopens) {
  TempDir dir;
  std::string error;
  auto first = SqliteStorage::Open({dir.File("b.db"), false, 2}, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(first->WasCreated());
  ASSERT_TRUE(first->LoginCustom("g", true, std::string(32, 'x'), 0, 100).Ok());
  // Closing the first store means that what the second one finds can only have come from the file.
  first.reset();

  auto second = SqliteStorage::Open({dir.File("b.db"), false, 2}, &error);
  ASSERT_TRUE(second) << error;
  EXPECT_FALSE(second->WasCreated());
  EXPECT_TRUE(second->GetSession(std::string(32, 'x'), 50).Ok());
  // WAL mode is recorded in the database file itself, so this separate connection reports it too.
  EXPECT_EQ(Scalar(dir.File("b.db"), "PRAGMA journal_mode"), "wal");
  // A schema change that raises the version has to raise this number as well.
  EXPECT_EQ(Scalar(dir.File("b.db"), "SELECT version FROM schema_version"), "2");
}

TEST(BackendSqliteStorageTest, RefusesANewerSchemaAndANonDatabase) {
  TempDir dir;
  std::string error;
  // The returned store is a temporary destroyed within this statement, so the file is closed
  // before its version is changed.
  ASSERT_TRUE(SqliteStorage::Open({dir.File("b.db"), false, 1}, &error));
  Scalar(dir.File("b.db"), "UPDATE schema_version SET version = 99");
  EXPECT_FALSE(SqliteStorage::Open({dir.File("b.db"), false, 1}, &error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;

  FILE* junk = std::fopen(dir.File("junk.db").c_str(), "w");
  std::fputs("this is not a database, just some text long enough to look like a header", junk);
  std::fclose(junk);
  // SQLite does not read a file's contents when it is opened, only on first use, so the refusal
  // has to come from a statement that Open runs.
  EXPECT_FALSE(SqliteStorage::Open({dir.File("junk.db"), false, 1}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace backend::test
