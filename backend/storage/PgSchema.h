#pragma once
// PgSchema: the backend's tables in PostgreSQL, versioned in the schema_version table like the SQLite
// schema and brought up to date step by step. Every string column is bytea (see PgConnection).

namespace backend {

class PgConnection;

class PgSchema {
 public:
  static constexpr int kVersion = 2;

  // Creates or migrates the schema of the connection's current schema; true when it was empty. Nodes
  // starting together take turns through an advisory lock. Throws PgError when the database holds a newer
  // schema than this program knows.
  static bool Migrate(PgConnection& db);
};

}  // namespace backend
