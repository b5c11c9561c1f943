#pragma once
// SqliteSchema: the backend's tables, versioned in the schema_version table and brought up to date step by
// step.

namespace backend {

class SqliteConnection;

class SqliteSchema {
 public:
  static constexpr int kVersion = 2;

  // Creates or migrates the schema; true when the database was empty. Throws SqliteError when the file holds
  // a newer schema than this program knows.
  static bool Migrate(SqliteConnection& db);
};

}  // namespace backend
